/*
 * Runs three local HTTP sites (the platform, the WeChat site and an announcement feed) over one
 * shared Store, each behind a ConnectionGate that can be stopped and restarted. Each site first
 * passes requests through a pre-routing hook that consults faults scripted by site and path, so a
 * test can delay, fail, replace or cut answers. SimServer's other methods let a test move the
 * store's clock, create accounts and sessions, read balances and tasks, and swap the announcement
 * text under a lock.
 */
#include "sim/sim_server.h"

#include "net/gbk.h"
#include "sim/connection_gate.h"
#include "sim/sites.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace sim {

namespace {

bool sameHeaderName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string defaultAnnouncement() {
  return gbk::fromUtf8(
      "欢迎使用 Tolvaro 演示平台。\r\n"
      "本公告由本机的演示服务器 tolvaro-sim 提供，平台、微信文章与投票页面都在本机运行。\r\n"
      "演示帐号与投票链接见 tolvaro-sim 启动时的输出。");
}

// One listening site; "refusing" means it is stopped and its port closed.
class Listener {
 public:
  using Install = std::function<void(httplib::Server&)>;

  Listener(int port, RequestLimits limits, Install install)
      : port_(port), limits_(limits), install_(std::move(install)) {}
  ~Listener() { stop(); }

  // Does nothing while running. Otherwise it builds fresh routes, creates the gate on them, and
  // only then keeps them, taking the gate's port so a later restart reopens the same port.
  void start() {
    if (gate_) return;
    auto routes = std::make_unique<Routes>();
    install_(*routes);
    // The gate refuses larger bodies before they are read; httplib's own check stays behind it.
    routes->set_payload_max_length(limits_.bodyBytes);
    // httplib would send the exception's text in a header of the answer.
    routes->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
      try {
        if (error) std::rethrow_exception(error);
      } catch (const std::exception& failure) {
        std::cerr << "tolvaro-sim: " << req.method << " " << req.path << " failed: " << failure.what() << std::endl;
      } catch (...) {
        std::cerr << "tolvaro-sim: " << req.method << " " << req.path << " failed" << std::endl;
      }
      // Every failure, including a scripted Throw fault, answers the same fixed 500 page after
      // logging the method and path.
      res.status = 500;
      res.set_content("<html><body>500 Internal Server Error</body></html>", "text/html");
    });
    gate_ = std::make_unique<ConnectionGate>(port_, *routes, limits_);
    routes_ = std::move(routes);
    port_ = gate_->port();
  }

  void stop() {
    // The gate goes first because it serves the routes it was built on.
    gate_.reset();
    routes_.reset();
  }

  int port() const { return port_; }

 private:
  int port_;
  RequestLimits limits_;
  Install install_;
  std::unique_ptr<Routes> routes_;
  std::unique_ptr<ConnectionGate> gate_;
};

}  // namespace

struct SimServer::Impl {
  explicit Impl(Options opts)
      : options(std::move(opts)), store(options.dbPath, options.speed, options.shortLinkHost),
        announcement(defaultAnnouncement()) {}

  // Lets `after` matching requests through untouched, then fires. times counts down and removes
  // the fault at zero, while a times of zero or less keeps it forever. Example: after 1, times 2
  // passes the first request, faults the next two, then is gone.
  std::optional<Fault> takeFault(Site site, const std::string& path) {
    std::lock_guard lock(faultMutex);
    const auto found = faults.find({site, path});
    if (found == faults.end()) return std::nullopt;
    if (found->second.after > 0) {
      --found->second.after;
      return std::nullopt;
    }
    Fault fault = found->second;
    if (found->second.times > 0 && --found->second.times == 0) faults.erase(found);
    return fault;
  }

  // Waits, but never past the server's own end.
  void hold(int ms) {
    std::unique_lock lock(holdMutex);
    // The wait ends early once stopping is set, so the destructor's notify_all cuts every pending
    // delay short.
    holdWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
  }

  void installFaults(httplib::Server& server, Site site) {
    server.set_pre_routing_handler([this, site](const httplib::Request& req, httplib::Response& res) {
      const auto fault = takeFault(site, req.path);
      // Faults match on the exact path, without the query string.
      if (!fault) return httplib::Server::HandlerResponse::Unhandled;
      if (fault->holdMs > 0) hold(fault->holdMs);
      // A Hold fault only delays, after which the request is routed normally; Throw reaches the
      // exception handler and its 500 page.
      if (fault->kind == Fault::Kind::Hold) return httplib::Server::HandlerResponse::Unhandled;
      if (fault->kind == Fault::Kind::Throw) throw std::runtime_error(fault->body);
      res.status = fault->status;
      std::string contentType = "text/html; charset=gbk";
      std::vector<std::pair<std::string, std::string>> headers;
      for (const auto& [name, value] : fault->headers) {
        // Content-Type is pulled out because set_content and set_content_provider take it
        // separately; the other headers keep their order.
        if (sameHeaderName(name, "Content-Type")) {
          contentType = value;
        } else {
          headers.emplace_back(name, value);
        }
      }
      setOrderedHeaders(res, headers);
      if (fault->kind == Fault::Kind::Answer) {
        res.set_content(fault->body, contentType.c_str());
      } else {
        auto body = std::make_shared<std::string>(fault->body);
        // The announced length is still the whole body, but only the first cut bytes are written,
        // none if cut is 0.
        const size_t cut = std::min(fault->cutAfter, body->size());
        // Returning false after the first bytes makes httplib drop the connection.
        res.set_content_provider(body->size(), contentType,
                                 [body, cut](size_t, size_t, httplib::DataSink& sink) {
                                   if (cut > 0) sink.write(body->data(), cut);
                                   return false;
                                 });
      }
      return httplib::Server::HandlerResponse::Handled;
    });
  }

  Listener& listener(Site site) {
    switch (site) {
      case Site::Platform: return *platform;
      case Site::WeChat: return *wechat;
      case Site::Announcement: return *announcer;
    }
    // Reached only for a Site value outside the three cases.
    throw std::logic_error("unknown site");
  }

  Options options;
  Store store;

  std::mutex announcementMutex;
  std::string announcement;

  std::mutex faultMutex;
  std::map<std::pair<Site, std::string>, Fault> faults;

  std::mutex holdMutex;
  std::condition_variable holdWake;
  bool stopping = false;

  std::unique_ptr<Listener> platform;
  std::unique_ptr<Listener> wechat;
  std::unique_ptr<Listener> announcer;
};

SimServer::SimServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
  Impl& impl = *impl_;
  // Demo data is seeded before any listener starts, so the first request already sees it.
  if (impl.options.seedDemo) seedDemo(impl.store);
  RequestLimits limits;
  limits.deadline = impl.options.requestDeadline;
  // Each install lambda registers the fault hook before the site's routes and captures impl by
  // reference; it runs again on every start.
  impl.platform = std::make_unique<Listener>(impl.options.platformPort, limits, [&impl](httplib::Server& server) {
    impl.installFaults(server, Site::Platform);
    installPlatform(server, impl.store);
  });
  impl.wechat = std::make_unique<Listener>(impl.options.wechatPort, limits, [&impl](httplib::Server& server) {
    impl.installFaults(server, Site::WeChat);
    installWeChat(server, impl.store, impl.options);
  });
  impl.announcer = std::make_unique<Listener>(impl.options.announcementPort, limits, [&impl](httplib::Server& server) {
    impl.installFaults(server, Site::Announcement);
    installAnnouncement(server, [&impl] {
      std::lock_guard lock(impl.announcementMutex);
      return impl.announcement;
    });
  });
  impl.platform->start();
  impl.wechat->start();
  impl.announcer->start();
}

SimServer::~SimServer() {
  {
    // stopping is set and waiters woken before the listeners stop, so handlers sleeping in a
    // fault's delay return instead of holding up shutdown.
    std::lock_guard lock(impl_->holdMutex);
    impl_->stopping = true;
  }
  impl_->holdWake.notify_all();
  impl_->platform->stop();
  impl_->wechat->stop();
  impl_->announcer->stop();
}

int SimServer::port(Site site) const { return impl_->listener(site).port(); }

std::string SimServer::platformBase() const { return "http://127.0.0.1:" + std::to_string(port(Site::Platform)); }

std::string SimServer::announcementUrl() const {
  return "http://127.0.0.1:" + std::to_string(port(Site::Announcement)) + "/gg1.txt";
}

std::vector<std::string> SimServer::connectTo() const {
  const std::string target = ":80:127.0.0.1:" + std::to_string(port(Site::WeChat));
  return {impl_->options.officialHost + target, impl_->options.shortLinkHost + target};
}

void SimServer::scriptFault(Site site, const std::string& path, Fault fault) {
  std::lock_guard lock(impl_->faultMutex);
  // A fault for the same site and path replaces the earlier one, including its after and times
  // counts.
  impl_->faults.insert_or_assign({site, path}, std::move(fault));
}

void SimServer::clearFaults() {
  std::lock_guard lock(impl_->faultMutex);
  impl_->faults.clear();
}

void SimServer::setRefusing(Site site, bool refusing) {
  if (refusing) {
    // Stopping closes the port; starting again reinstalls every route and reopens the same port.
    impl_->listener(site).stop();
  } else {
    impl_->listener(site).start();
  }
}

void SimServer::advance(std::chrono::milliseconds by) { impl_->store.clock().advance(by.count()); }

void SimServer::createAccount(const std::string& name, const std::string& password, int64_t balanceFen,
                              int64_t unitPriceFen) {
  // Unlike registration, this sets the balance and unit price directly and leaves the QQ field
  // empty; a taken name throws.
  if (!impl_->store.createAccount(name, password, "", balanceFen, unitPriceFen)) {
    throw std::invalid_argument("account exists");
  }
}

std::string SimServer::openSession(const std::string& name) {
  const auto account = impl_->store.accountByName(name);
  if (!account) throw std::invalid_argument("no such account");
  return impl_->store.openSession(account->id);
}

std::optional<int64_t> SimServer::balanceFen(const std::string& name) {
  const auto account = impl_->store.accountByName(name);
  // Unknown names give no value rather than zero.
  return account ? std::optional(account->balanceFen) : std::nullopt;
}

std::vector<TaskInfo> SimServer::tasks(const std::string& name) {
  const auto account = impl_->store.accountByName(name);
  // Unknown names give an empty list, the same as an account without tasks.
  return account ? impl_->store.tasksOf(account->id) : std::vector<TaskInfo>{};
}

std::optional<int64_t> SimServer::optionCount(const std::string& supervoteid, int group, int option) {
  return impl_->store.optionCount(supervoteid, group, option);
}

void SimServer::setAnnouncement(std::string gbkText) {
  std::lock_guard lock(impl_->announcementMutex);
  impl_->announcement = std::move(gbkText);
}

}  // namespace sim
