// tolvaro-sim: the platform, WeChat's pages and the announcement on loopback.
#include "net/gbk.h"
#include "sim/sim_server.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Arguments {
  sim::Options options;
  bool help = false;
};

std::string defaultDatabase() {
  std::filesystem::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::current_path();
  }
  return (base / "tolvaro" / "sim.db").string();
}

void usage(std::ostream& out) {
  out << "usage: tolvaro-sim [--db PATH] [--platform-port N] [--wechat-port N] [--announcement-port N]\n"
         "                   [--seed-demo] [--speed F]\n"
         "  --db PATH              SQLite database (default " << defaultDatabase() << "; :memory: allowed)\n"
         "  --platform-port N      the platform's port (default 18080)\n"
         "  --wechat-port N        WeChat articles, short links and polls (default 18081)\n"
         "  --announcement-port N  the announcement /gg1.txt (default 16502)\n"
         "  --seed-demo            add the demo accounts, polls and tasks (once)\n"
         "  --speed F              time factor of recharges and task progress (default 1)\n";
}

std::optional<Arguments> parse(int argc, char** argv) {
  Arguments arguments;
  arguments.options.dbPath = "";
  arguments.options.platformPort = 18080;
  arguments.options.wechatPort = 18081;
  arguments.options.announcementPort = 16502;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    auto port = [&](int& target) {
      const auto text = value();
      if (!text) return false;
      try {
        target = std::stoi(*text);
      } catch (const std::exception&) {
        return false;
      }
      return target >= 0 && target <= 65535;
    };
    bool ok = true;
    if (flag == "--help" || flag == "-h") {
      arguments.help = true;
    } else if (flag == "--db") {
      const auto path = value();
      ok = path.has_value();
      if (ok) arguments.options.dbPath = *path;
    } else if (flag == "--platform-port") {
      ok = port(arguments.options.platformPort);
    } else if (flag == "--wechat-port") {
      ok = port(arguments.options.wechatPort);
    } else if (flag == "--announcement-port") {
      ok = port(arguments.options.announcementPort);
    } else if (flag == "--seed-demo") {
      arguments.options.seedDemo = true;
    } else if (flag == "--speed") {
      const auto text = value();
      try {
        ok = text.has_value();
        if (ok) arguments.options.speed = std::stod(*text);
      } catch (const std::exception&) {
        ok = false;
      }
      ok = ok && arguments.options.speed > 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "tolvaro-sim: bad argument " << flag << "\n";
      return std::nullopt;
    }
  }
  if (arguments.options.dbPath.empty()) {
    arguments.options.dbPath = defaultDatabase();
    std::filesystem::create_directories(std::filesystem::path(arguments.options.dbPath).parent_path());
  }
  return arguments;
}

void printDemo(sim::SimServer& server) {
  const sim::Demo& demo = sim::demo();
  if (!server.balanceFen(demo.account.name)) {
    std::cout << "(no demo data in this database yet: start once with --seed-demo)\n";
  }
  std::cout << "platform      " << server.platformBase() << "\n"
            << "announcement  " << server.announcementUrl() << "\n"
            << "WeChat pages  http://127.0.0.1:" << server.port(sim::Site::WeChat)
            << " (for mp.weixin.qq.com and url.cn)\n"
            << "demo account  " << gbk::toUtf8(demo.account.name) << " / " << demo.account.password << "\n"
            << "second        " << gbk::toUtf8(demo.second.name) << " / " << demo.second.password << "\n"
            << "demo links:\n";
  for (const sim::DemoLink& link : demo.links) std::cout << "  " << link.url << "  " << link.what << "\n";
  std::cout << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  const auto arguments = parse(argc, argv);
  if (!arguments) {
    usage(std::cerr);
    return 2;
  }
  if (arguments->help) {
    usage(std::cout);
    return 0;
  }
  // Block the stop signals before any server thread exists, so only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    sim::SimServer server(arguments->options);
    printDemo(server);
    int received = 0;
    sigwait(&stopSignals, &received);
    std::cout << "tolvaro-sim: stopping" << std::endl;
  } catch (const std::exception& error) {
    std::cerr << "tolvaro-sim: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
