#pragma once
// A vote page of about 1 MiB in UTF-8, as large as WeChat's get: markup and
// script before the poll data, 254 groups holding 255 options, each option
// with a long description, and Chinese text throughout.
#include <string>

inline std::string largePollPage() {
  const std::string prose = "活动规则：每个微信号每天可投一次，请勿刷票。";  // 66 bytes of UTF-8
  std::string head = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>";
  while (head.size() < 400 * 1024) head += ".vote_item{margin:0 auto;padding:4px 8px}<p class=\"intro\">" + prose + "</p>";
  head += "</style></head><body><script>\nvar voteInfo={\"title\":\"全市优秀志愿者评选\",\"vote_permission\":2,"
          "\"expire_time\":1893456000,\"total_person\":52000,\"vote_subject\":[";
  std::string desc;
  while (desc.size() < 2300) desc += prose;
  std::string data;
  int option = 0;
  for (int g = 1; g <= 254; ++g) {
    data += std::string(g > 1 ? "," : "") + "{\"type\":1,\"title\":\"第" + std::to_string(g) + "组\",\"options\":[";
    for (int k = 0; k < (g == 1 ? 2 : 1); ++k, ++option) {
      data += std::string(k > 0 ? "," : "") + "{\"name\":\"志愿者" + std::to_string(option) +
              "\",\"cnt\":" + std::to_string(1000 + option * 7 % 500) + ",\"desc\":\"" + desc + "\",\"id\":" +
              std::to_string(option + 1) + "}";
    }
    data += "]}";
  }
  std::string page = head + data + "],\"super_vote_id\":719305524};\nif(!voteInfo){alert('参数错误');}\n</script>";
  while (page.size() < 1024 * 1024) page += "<p>" + prose + "</p>";
  return page + "</body></html>";
}
