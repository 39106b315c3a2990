// What the client reads from a task line: the id, and the steps and address
// that a double-click copies.
#include "console/task_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/gbk.h"

namespace {

// Converts a UTF-8 literal to GBK bytes, the form the task lines and markers are compared in.
std::string G(const char* utf8) { return gbk::fromUtf8(utf8); }

// The marker " 状态" is 5 GBK bytes, so an id of at most 15 bytes plus the marker spans 20 bytes.
// With no "ID:" those are bytes 3 to 22; a marker reaching past them, or missing, gives an empty
// id.
TEST(TaskLine, SelectedTaskIdReadsUpTo15BytesBeforeTheStateMarker) {
  struct Case {
    const char* what;
    std::string line;
    std::string id;
  };
  const std::string state = G(" 状态:进行中 进度:0/5");
  const std::vector<Case> cases = {
      {"plain id", "ID:12345" + state, "12345"},
      {"15 bytes fill the window with the marker", "ID:" + std::string(15, '7') + state, std::string(15, '7')},
      {"16 bytes push the marker partly out", "ID:" + std::string(16, '7') + state, ""},
      {"marker ends on the window's last byte", "ID:" + std::string(15, '7') + G(" 状态"), std::string(15, '7')},
      {"no marker after the id", "ID:12345 x", ""},
      {"marker cut short by the line's end", "ID:12345" + G(" 状"), ""},
      {"marker right after ID:", "ID:" + state, ""},
      {"ID: at the very end", "ID:", ""},
      {"empty line", "", ""},
      {"the first ID: counts", "ID:7" + state + " ID:8" + state, "7"},
      {"id in GBK characters", "ID:" + G("七号") + state, G("七号")},
      {"no ID: reads from the third byte", "ab12345" + state, "12345"},
      {"no ID:, marker within bytes 3 to 22", "ab" + std::string(15, '1') + state, std::string(15, '1')},
      {"no ID:, marker partly past byte 22", "ab" + std::string(16, '1') + state, ""},
      {"no ID:, no marker", "just a line", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SelectedTaskId works on raw GBK bytes, so the "七号" case expects its GBK bytes back
    // unchanged.
    EXPECT_EQ(task_line::SelectedTaskId(c.line), c.id);
  }
}

// The steps run from after "要求:" up to "网址:", keeping the space before it (steps + " "). The
// address runs from after "网址:" for at most 200 bytes: 250 'u' come back as 200.
TEST(TaskLine, DoubleClickCutsStepsAndAddress) {
  struct Case {
    const char* what;
    std::string line;
    std::string steps;
    std::string address;
  };
  const std::string steps = G("关注公众号 城南社区，投 18 号");
  const std::string head = "ID:7" + G(" 状态:进行中 要求:");
  const std::vector<Case> cases = {
      {"both fields", head + steps + G(" 网址:") + "http://v.cn/a", steps + " ", "http://v.cn/a"},
      // Without "网址:" the steps are empty and the address runs from the fifth byte.
      {"no address marker", head + steps, "", (head + steps).substr(4)},
      {"no steps marker", "ID:7 x " + G("网址:") + "http://v.cn/a", " x ", "http://v.cn/a"},  // from byte 5
      {"no marker at all", "ab", "", ""},
      {"address cut to 200 bytes", G("要求:") + "s" + G("网址:") + std::string(250, 'u'), "s", std::string(200, 'u')},
      // The steps are looked for within 300 bytes; an address marker beyond them is not seen.
      {"address marker beyond the steps window", G("要求:") + std::string(300, 's') + G("网址:") + "u", "", "u"},
      {"address marker at the steps' start", G("要求:网址:") + "u", "", "u"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // shownTask yields both fields at once; every case checks the pair together.
    const task_line::ShownTask shown = task_line::shownTask(c.line);
    EXPECT_EQ(shown.steps, c.steps);
    EXPECT_EQ(shown.address, c.address);
  }
}

}  // namespace
