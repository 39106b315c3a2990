#pragma once
// The routes of the three stand-in sites, installed on httplib servers.
#include "sim/sim_server.h"
#include "sim/store.h"

#include <httplib.h>

#include <functional>

namespace sim {

void installPlatform(httplib::Server& server, Store& store);
void installWeChat(httplib::Server& server, Store& store, const Options& options);
void installAnnouncement(httplib::Server& server, std::function<std::string()> text);

// The poll's own page: UTF-8, the poll data as "voteInfo={…}" in the order
// the client's marker walk reads it, then the "alert('参数错误')" end marker.
std::string pollPage(const Poll& poll);

// httplib writes headers sorted by name; the client reads the first "user="
// and "pass=" of the header block, so the cookies must come before Location.
// The first header carries the rest on continuation lines of its own; only
// values this server made itself go in here, never text from a request.
void setOrderedHeaders(httplib::Response& response, const std::vector<std::pair<std::string, std::string>>& headers);

// Fills in the demo accounts, polls, articles, short links and tasks once.
void seedDemo(Store& store);

}  // namespace sim
