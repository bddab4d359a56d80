// Link groups from the panel: marks into groups, colours, the file written on
// the next tick and read back on the next start.
#include "support/controller_fixture.h"
#include "model/panel_tags.h"

namespace nym::test {
namespace {

TEST_F(ControllerTest, LinkGroupsAreWrittenOnTheNextTickAndReadOnTheNextStart) {
    StartNetwork("5.1");  // connected for real: the demo writes nothing to disk
    ASSERT_TRUE(StartConnected());

    panel.marked = {3, 5};
    controller->ParameterDispatch(159, 1.0f);  // group 2
    controller->ParameterDispatch(163, 1.0f);  // enable group 2
    EXPECT_TRUE(panel.marked.empty());
    EXPECT_EQ(panel.colours[3], QColor(102, 130, 72));
    ASSERT_TRUE(WaitFor([&] { return dir.Exists("EqLinks.ini"); }));
    std::string zeros;
    for (int i = 0; i < 16; ++i) zeros += "0,";
    const std::string expected = "0,0," + zeros + "0,0,\n1,2,3,5," + zeros + "\n0,0," + zeros + "0,0,\n";
    EXPECT_EQ(dir.Read("EqLinks.ini"), expected);

    panel.marked = {5};
    controller->ParameterDispatch(161, 1.0f);  // "Remove"
    EXPECT_EQ(panel.colours[5].alpha(), 0);
    ASSERT_TRUE(WaitFor([&] { return dir.Read("EqLinks.ini") != expected; }));

    timer.stop();
    controller.reset();
    Start();
    EXPECT_TRUE(controller->Links().Contains(1, 3));
    EXPECT_FALSE(controller->Links().Contains(1, 5));
    EXPECT_TRUE(controller->Links().Group(1).enabled);
}

}  // namespace
}  // namespace nym::test
