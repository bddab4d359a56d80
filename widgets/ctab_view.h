#pragma once
// The tab view that holds the speaker tabs. A pressed tab button first selects
// its tab; then the outer listener hears the button, with the button's tag
// set for the moment to the tab view's own tag and its value to the index of
// the now selected tab. Afterwards the button gets its tag back and value 1.
#include "widgets/toolkit/tab_view.h"

namespace nym {

class CQMXCTabView : public toolkit::CTabView {
    Q_OBJECT
public:
    CQMXCTabView(QWidget* parent, const QRect& rect, const QSize& tabSize, toolkit::CControlListener* outer, int tag,
                 toolkit::TabPosition position = toolkit::TabPosition::kTop, const QPixmap* tabBitmap = nullptr);

    int getTag() const { return tag_; }
    void setOuterListener(toolkit::CControlListener* outer) { outer_ = outer; }

    void valueChanged(toolkit::CControl* control) override;

private:
    toolkit::CControlListener* outer_;
    int tag_;
};

}  // namespace nym
