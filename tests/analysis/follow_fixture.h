#pragma once
// The main window following a poll whose page the test writes: a group of two,
// the target 甲 and its rival 乙, counts and closing time as the test wants.
#include <QDateTime>

#include "analysis_fixture.h"

class FollowTest : public AnalysisTest {
 protected:
  FollowTest() {
    form.ComboBox2->setCurrentIndex(0);  // 3 seconds, so that tests stay short
    form.Memo1->setPlainText(article("vote-teacher"));
    dialogs.modalActions.push_back([this](QWidget&) { form3.ComboBox1->setCurrentIndex(0); });
  }

  static constexpr int64_t kNoClose = -1;

  // The poll page as WeChat serves it; `expire` in seconds since 1970, kNoClose for none.
  static std::string pollPage(int target, int rival, int64_t expire) {
    const std::string expireField = expire == kNoClose ? "\"\"" : std::to_string(expire);
    return "<script>\nvar voteInfo={\"title\":\"跟踪测试投票\",\"vote_permission\":2,\"expire_time\":" + expireField +
           ",\"total_person\":900,\"vote_subject\":[{\"type\":1,\"title\":\"一组\",\"options\":["
           "{\"name\":\"甲\",\"cnt\":" + std::to_string(target) + ",\"id\":1},{\"name\":\"乙\",\"cnt\":" +
           std::to_string(rival) + ",\"id\":2}]}],\"super_vote_id\":463789275};\nif(!voteInfo){alert('参数错误');}\n</script>";
  }

  static int64_t inDays(double days) { return QDateTime::currentSecsSinceEpoch() + int64_t(days * 86400); }

  void servePoll(int target, int rival, int64_t expire = inDays(30)) {
    server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", answer(200, pollPage(target, rival, expire)));
  }
};
