// tolvaro-sim: the platform, WeChat's pages and the announcement on loopback.
#include "net/gbk.h"
#include "sim/sim_server.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

// The parsed options, plus whether help was asked for.
struct Arguments {
  sim::Options options;
  bool help = false;
};

// $XDG_DATA_HOME/tolvaro/sim.db, else ~/.local/share/tolvaro/sim.db. A relative
// XDG_DATA_HOME is ignored, as the XDG rules say, rather than taken from the
// working folder; empty when no home is known.
std::string defaultDatabase() {
  std::filesystem::path base;
  // XDG_DATA_HOME is used only when absolute; otherwise HOME, then the password database entry,
  // each only when absolute.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && std::filesystem::path(data).is_absolute()) {
    base = data;
  } else {
    std::filesystem::path home;
    if (const char* variable = std::getenv("HOME"); variable && std::filesystem::path(variable).is_absolute()) {
      home = variable;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir &&
                                                              std::filesystem::path(entry->pw_dir).is_absolute()) {
      home = entry->pw_dir;
    } else {
      return {};
    }
    base = home / ".local" / "share";
  }
  return (base / "tolvaro" / "sim.db").string();
}

void usage(std::ostream& out) {
  out << "usage: tolvaro-sim [--db PATH] [--platform-port N] [--wechat-port N] [--announcement-port N]\n"
         "                   [--seed-demo] [--speed F]\n"
         "  --db PATH              SQLite database (default "
      << (defaultDatabase().empty() ? std::string("none: no home folder") : defaultDatabase())
      << "; :memory: allowed)\n"
         "  --platform-port N      the platform's port (default 18080)\n"
         "  --wechat-port N        WeChat articles, short links and polls (default 18081)\n"
         "  --announcement-port N  the announcement /gg1.txt (default 16502)\n"
         "  --seed-demo            add the demo accounts, polls and tasks (once)\n"
         "  --speed F              time factor of recharges and task progress, 0 < F <= 1000000 (default 1)\n";
}

// A finite factor above 0; beyond a million the simulated clock would leave
// its 64 bits within a few years of running.
std::optional<double> parseSpeed(const std::string& text) {
  size_t used = 0;
  double speed = 0;
  try {
    // stod throws on text with no number and on a value outside double's range; both count as a
    // bad speed.
    speed = std::stod(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Trailing text is refused, so "2x" fails while "1e3" passes as 1000; infinity, NaN, zero,
  // negatives and values over 1e6 are refused too.
  if (used != text.size() || !std::isfinite(speed) || speed <= 0 || speed > 1e6) return std::nullopt;
  return speed;
}

// The default database's folder is made only when the server is about to start.
bool prepareDatabase(sim::Options& options) {
  // An explicit path, :memory: included, is used as given and no folder is made for it.
  if (!options.dbPath.empty()) return true;
  options.dbPath = defaultDatabase();
  if (options.dbPath.empty()) {
    std::cerr << "tolvaro-sim: no home folder to keep the database in; name one with --db PATH\n";
    return false;
  }
  std::error_code error;
  // The default path's folder is created along with its parents; a folder that already exists is
  // no error.
  std::filesystem::create_directories(std::filesystem::path(options.dbPath).parent_path(), error);
  if (error) {
    std::cerr << "tolvaro-sim: cannot create the folder of " << options.dbPath << ": " << error.message() << "\n";
    return false;
  }
  return true;
}

std::optional<Arguments> parse(int argc, char** argv) {
  Arguments arguments;
  // Defaults are set here, so each flag overrides only its own field, and a repeated flag's last
  // value wins.
  arguments.options.dbPath = "";
  arguments.options.platformPort = 18080;
  arguments.options.wechatPort = 18081;
  arguments.options.announcementPort = 16502;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Consumes the next argument as this flag's value, advancing i; nullopt when the flag comes
    // last.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    // A port must parse as an int from 0 to 65535; 0 leaves the choice to the system.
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
      // Parsing goes on after --help, so a later bad argument still fails.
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
      const auto speed = text ? parseSpeed(*text) : std::nullopt;
      ok = speed.has_value();
      if (ok) arguments.options.speed = *speed;
    } else {
      // Any unknown argument fails the whole parse.
      ok = false;
    }
    if (!ok) {
      std::cerr << "tolvaro-sim: bad argument " << flag << "\n";
      return std::nullopt;
    }
  }
  return arguments;
}

void printDemo(sim::SimServer& server) {
  const sim::Demo& demo = sim::demo();
  // No balance for the demo account is taken as a database not yet seeded; the addresses and links
  // are printed either way.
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
  // Exit status is 2 for bad arguments, 0 for help, and 1 when the database folder or the server
  // cannot be set up.
  const auto arguments = parse(argc, argv);
  if (!arguments) {
    usage(std::cerr);
    return 2;
  }
  if (arguments->help) {
    usage(std::cout);
    return 0;
  }
  sim::Options options = arguments->options;
  if (!prepareDatabase(options)) return 1;
  // Block the stop signals before any server thread exists, so only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    // A server that cannot start throws, and the program ends with status 1.
    sim::SimServer server(options);
    printDemo(server);
    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; leaving the try block then destroys the server
    // before main returns 0.
    sigwait(&stopSignals, &received);
    std::cout << "tolvaro-sim: stopping" << std::endl;
  } catch (const std::exception& error) {
    std::cerr << "tolvaro-sim: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
