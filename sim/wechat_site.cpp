// WeChat's official-account articles and poll pages, Tencent's short links,
// and the announcement file. The client reaches the first two through its
// connect-to list, so the Host header tells which service is asked.
#include "sim/forms.h"
#include "sim/sites.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace sim {

namespace {

using httplib::Request;
using httplib::Response;

// Every page this file serves is UTF-8 HTML unless a caller passes another type; only the
// announcement is served as GBK.
constexpr const char* kUtf8Html = "text/html; charset=utf-8";

// Cuts any ":port" and lowercases the rest, so "MP.Host:8080" compares equal to a configured
// "mp.host". With no port, find gives npos and substr keeps the whole value.
std::string hostOf(const Request& req) {
  std::string host = req.get_header_value("Host");
  host = host.substr(0, host.find(':'));
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

// serveWeChat accepts a poll request only when __biz equals the stored biz plus "==", which is
// exactly what this path writes.
std::string votePath(const Poll& poll) {
  return "/mp/newappmsgvote?action=show&__biz=" + poll.biz + "==&supervoteid=" + poll.supervoteid +
         "#wechat_redirect";
}

// Widget and InlineLink dereference article.poll, so an article of those styles must carry a poll.
// The escaped title fills both the <title> and the heading.
std::string articlePage(const Article& article, const std::string& officialHost) {
  const std::string title = htmlEscape(article.title);
  std::string content;
  switch (article.style) {
    case ArticleStyle::Widget:
      content = "<p>投票开始啦！请为你喜欢的选手投上宝贵的一票，每人每天可投一次。</p>\n"
                "<p><iframe class=\"vote_iframe js_editor_vote_card\" data-src=\"" +
                votePath(*article.poll) + "\" allowfullscreen frameborder=\"0\"></iframe></p>\n";
      break;
    case ArticleStyle::InlineLink:
      // The account's own link comes first and far from the poll's, so a reader
      // must pass over a "biz=" that names no poll.
      content = "<p>关注我们：<a href=\"http://" + officialHost + "/mp/profile_ext?action=home&__biz=" +
                article.poll->biz +
                "==#wechat_redirect\">公众号主页</a></p>\n"
                "<p>本次活动由本公众号主办，活动规则、奖项设置与评选办法详见下文，请仔细阅读后参与。</p>\n"
                "<p>投票入口：<a href=\"http://" +
                officialHost + votePath(*article.poll) + "\">点击进入投票页面</a></p>\n";
      break;
    case ArticleStyle::Plain:
      content = "<p>这是一篇普通的图文消息，没有投票。感谢您的阅读，欢迎转发给朋友。</p>\n";
      break;
  }
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body>\n<div id=\"img-content\"><h2 class=\"rich_media_title\" id=\"activity-name\">" + title +
         "</h2>\n<div class=\"rich_media_content\" id=\"js_content\">\n" + content + "</div></div>\n</body></html>";
}

// Text and URL of each demo link are escaped before they go into the list.
std::string indexPage() {
  std::string links;
  for (const DemoLink& link : demo().links) {
    links += "<li>" + htmlEscape(link.what) + ": <a href=\"" + htmlEscape(link.url) + "\">" + htmlEscape(link.url) +
             "</a></li>\n";
  }
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>演示投票</title></head><body>\n<ul>\n" + links +
         "</ul>\n</body></html>";
}

void answer(Response& res, int status, const std::string& body, const char* type = kUtf8Html) {
  res.status = status;
  res.set_content(body, type);
}

// The short-link host is checked first and takes every path, so a short code can never reach the
// article or poll routes; other hosts are routed by path.
void serveWeChat(Store& store, const Options& options, const Request& req, Response& res) {
  if (hostOf(req) == options.shortLinkHost) {
    // A bare "/" has no code and becomes a 404 without a lookup; "/abc" looks up the code "abc".
    const auto target = req.path.size() > 1 ? store.shortLink(req.path.substr(1)) : std::nullopt;
    if (!target) return answer(res, 404, "<html><body>404</body></html>");
    res.status = 302;
    // An empty target is the link that leads nowhere: a 302 with no Location header.
    if (!target->empty()) res.set_header("Location", "http://" + options.officialHost + "/s/" + *target);
    return;
  }
  if (req.path.starts_with("/s/")) {
    // The key is everything after "/s/": "/s/xyz" asks for article "xyz".
    const auto article = store.article(req.path.substr(3));
    if (!article) return answer(res, 404, "<html><body>该内容已被发布者删除</body></html>");
    return answer(res, 200, articlePage(*article, options.officialHost));
  }
  if (req.path == "/mp/newappmsgvote") {
    const Fields query = parseForm(queryOf(req.target));
    const auto found = query.find("supervoteid");
    const auto biz = query.find("__biz");
    const auto poll = found == query.end() ? std::nullopt : store.poll(found->second);
    // A missing supervoteid, an unknown poll, a missing __biz or a biz without the "==" all get
    // the same alert page, still with status 200.
    if (!poll || biz == query.end() || biz->second != poll->biz + "==") {
      return answer(res, 200, "<!DOCTYPE html><html><body><script>alert('参数错误');</script></body></html>");
    }
    return answer(res, 200, pollPage(*poll));
  }
  if (req.path == "/") return answer(res, 200, indexPage());
  answer(res, 404, "<html><body>404</body></html>");
}

}  // namespace

// ordered_json keeps keys in insertion order; plain nlohmann::json would sort them and break the
// order that the walk below depends on.
std::string pollPage(const Poll& poll) {
  // Keys in the order of the walk: the title ends at `","v`; a group's "type"
  // comes before its title, which runs up to `","options`; an option's name
  // is followed by `","cnt":` and its count by a comma.
  nlohmann::ordered_json info;
  info["title"] = poll.title;
  info["vote_permission"] = poll.permission;
  info["expire_time"] = poll.expireTime;
  info["total_person"] = poll.totalPerson;
  info["vote_subject"] = nlohmann::ordered_json::array();
  for (const PollGroup& group : poll.groups) {
    nlohmann::ordered_json subject;
    subject["type"] = 1;
    subject["title"] = group.title;
    subject["options"] = nlohmann::ordered_json::array();
    for (size_t i = 0; i < group.options.size(); ++i) {
      nlohmann::ordered_json option;
      option["name"] = group.options[i].name;
      option["cnt"] = group.options[i].count;
      // Option ids are 1-based positions within their group: the third option gets id 3.
      option["id"] = i + 1;
      subject["options"].push_back(option);
    }
    info["vote_subject"].push_back(subject);
  }
  info["super_vote_id"] = poll.supervoteid;
  // No indentation and ensure_ascii false, so names stay raw UTF-8; invalid UTF-8 is replaced
  // rather than thrown.
  const std::string data = info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // Between the data and the end marker nothing may read as "type" or "name".
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscape(poll.title) +
         "</title></head><body>\n<div id=\"app\"></div>\n<script>\nvar voteInfo=" + data +
         ";\nif(!voteInfo){alert('参数错误');}\n</script>\n</body></html>";
}

void installWeChat(httplib::Server& server, Store& store, const Options& options) {
  // The Store is captured by reference and must outlive the server; options are copied into the
  // handler.
  server.Get(".*", [&store, options](const Request& req, Response& res) { serveWeChat(store, options, req, res); });
}

void installAnnouncement(httplib::Server& server, std::function<std::string()> text) {
  // The text is produced anew on each request, and it must already be GBK bytes to match the
  // declared charset.
  server.Get("/gg1.txt", [text = std::move(text)](const Request&, Response& res) {
    res.set_content(text(), "text/plain; charset=gbk");
  });
}

}  // namespace sim
