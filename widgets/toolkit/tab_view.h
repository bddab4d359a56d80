#pragma once
// The toolkit's tab view: a row of tab buttons and a stack of pages, one page
// shown. A tab button selects its page; Qt's QStackedWidget holds the pages.
#include "widgets/toolkit/control.h"
#include "widgets/toolkit/on_off_button.h"

#include <QWidget>

#include <vector>

class QStackedWidget;

namespace nym::toolkit {

enum class TabPosition { kTop, kBottom, kLeft, kRight };

// One tab's button: an on/off button showing the tab's name, on while selected.
class CTabButton : public COnOffButton {
    Q_OBJECT
public:
    CTabButton(QWidget* parent, const QRect& rect, CControlListener* listener, const QString& name,
               const QPixmap* background);

protected:
    void paintContent(QPainter& painter) override;
};

class CTabView : public QWidget, public CControlListener {
    Q_OBJECT
public:
    // Tab buttons of `tabSize` sit side by side at the top or bottom, one under
    // the other at the left or right; the pages fill the rest. `tabBitmap`
    // (may be null) is every tab's two-state face unless a tab brings its own.
    CTabView(QWidget* parent, const QRect& rect, const QSize& tabSize, TabPosition position = TabPosition::kTop,
             const QPixmap* tabBitmap = nullptr);

    // Adds `page` (taken as a child) under `name`; returns its index. The first tab is selected.
    int addTab(QWidget* page, const QString& name, const QPixmap* tabBitmap = nullptr);
    // Shows page `index`; false when there is no such page.
    bool selectTab(int index);
    int getCurrentSelectedTab() const;
    int getNbTabs() const { return static_cast<int>(buttons_.size()); }
    CTabButton* getTabButton(int index) const;
    QWidget* getTabPage(int index) const;
    // Puts `page` (taken as a child) in the place of page `index`, which is
    // deleted; the selection stays. For a page built when first shown.
    void replaceTabPage(int index, QWidget* page);

    // The tab buttons may be hidden when the program alone switches the pages.
    void setTabButtonsVisible(bool visible);

    // A tab button was pressed: select its page.
    void valueChanged(CControl* control) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutTabs();

    QSize tabSize_;
    TabPosition position_;
    const QPixmap* tabBitmap_;
    QStackedWidget* pages_;
    std::vector<CTabButton*> buttons_;
    bool buttonsVisible_ = true;
};

}  // namespace nym::toolkit
