// The main panel built from its control rows: a row the builder leaves out,
// or a control built beside the rows, would go unseen by the panel's and the
// controller's dispatch (both look a tag's row up). Checked on the real panel.
#include <set>

#include <QWidget>
#include <gtest/gtest.h>

#include "controller/panel_controls.h"
#include "model/param_info.h"
#include "panel/ctrl_set.h"
#include "skin/skin_container.h"
#include "widgets/toolkit/control.h"

namespace nym::test {
namespace {

struct IgnoringListener : toolkit::CControlListener {
    void valueChanged(toolkit::CControl*) override {}
};

TEST(PanelTable, EveryRowIsBuiltUnderItsTagWithItsNameAndEveryBuiltControlHasARow) {
    CQMXNymSoftGUIContainer skin;
    skin.LoadSkin();
    CQMXNymSoftParamInfo registry(0);
    IgnoringListener listener;
    CQMXNymSoftCtrlSet panel(&listener, skin, registry, 0);

    std::set<int32_t> rowTags;
    for (const PanelControl& row : PanelControls()) {
        rowTags.insert(row.tag);
        QWidget* view = panel.view(row.tag);
        if (row.kind == ControlKind::kTagOnly) {
            EXPECT_EQ(view, nullptr) << "tag " << row.tag << " has no control";
            continue;
        }
        ASSERT_NE(view, nullptr) << "row of tag " << row.tag << " was not built";
        // A parameter box carries its tag on the menu inside it.
        const QString description = QStringLiteral("tag %1").arg(row.tag);
        QWidget* tagged = view->accessibleDescription() == description ? view : nullptr;
        for (QWidget* inner : view->findChildren<QWidget*>())
            if (!tagged && inner->accessibleDescription() == description) tagged = inner;
        ASSERT_NE(tagged, nullptr) << "no " << description.toStdString();
        if (row.name) {
            EXPECT_EQ(tagged->accessibleName().toStdString(), row.name) << description.toStdString();
        }
        EXPECT_TRUE(panel.rootView()->isAncestorOf(view)) << "tag " << row.tag;
    }
    for (const auto& [tag, view] : panel.views()) EXPECT_TRUE(rowTags.count(tag)) << "tag " << tag << " is built without a row";
}

}  // namespace
}  // namespace nym::test
