#include "widgets/toolkit/tab_view.h"

#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"

#include <QPainter>
#include <QStackedWidget>

namespace nym::toolkit {

CTabButton::CTabButton(QWidget* parent, const QRect& rect, CControlListener* listener, const QString& name,
                       const QPixmap* background)
    : COnOffButton(parent, rect, listener, -1, background) {
    setText(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
    setFont(Font("Arial", 11, true));
}

void CTabButton::paintContent(QPainter& painter) {
    const bool on = isOn();
    if (getBackground() == nullptr) {
        // Without a bitmap the selected tab carries an accent bar.
        painter.fillRect(QRectF(3, height() - 3, width() - 6, 2), QColor(on ? palette::kAccent : palette::kLine));
    }
    painter.setFont(font());
    painter.setPen(QColor(on ? palette::kText : palette::kTextSecondary));
    painter.drawText(rect(), Qt::AlignCenter, text().replace(QLatin1String("&&"), QLatin1String("&")));
}

CTabView::CTabView(QWidget* parent, const QRect& rect, const QSize& tabSize, TabPosition position,
                   const QPixmap* tabBitmap)
    : QWidget(parent), tabSize_(tabSize), position_(position), tabBitmap_(tabBitmap),
      pages_(new QStackedWidget(this)) {
    setGeometry(rect);
    layoutTabs();
}

int CTabView::addTab(QWidget* page, const QString& name, const QPixmap* tabBitmap) {
    const int index = pages_->addWidget(page);
    auto* button = new CTabButton(this, QRect(QPoint(0, 0), tabSize_), this, name,
                                  tabBitmap != nullptr ? tabBitmap : tabBitmap_);
    button->setVisible(buttonsVisible_);
    buttons_.push_back(button);
    layoutTabs();
    selectTab(getCurrentSelectedTab());
    return index;
}

bool CTabView::selectTab(int index) {
    if (index < 0 || index >= getNbTabs()) return false;
    pages_->setCurrentIndex(index);
    for (int i = 0; i < getNbTabs(); ++i) buttons_[static_cast<size_t>(i)]->setValue(i == index ? 1.0F : 0.0F);
    return true;
}

int CTabView::getCurrentSelectedTab() const {
    return pages_->currentIndex();
}

CTabButton* CTabView::getTabButton(int index) const {
    return index >= 0 && index < getNbTabs() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

QWidget* CTabView::getTabPage(int index) const {
    return pages_->widget(index);
}

void CTabView::replaceTabPage(int index, QWidget* page) {
    QWidget* old = getTabPage(index);
    if (old == nullptr || page == nullptr || page == old) return;
    const int current = pages_->currentIndex();
    pages_->insertWidget(index, page);
    pages_->removeWidget(old);
    pages_->setCurrentIndex(current);
    delete old;
}

void CTabView::setTabButtonsVisible(bool visible) {
    buttonsVisible_ = visible;
    for (CTabButton* button : buttons_) button->setVisible(visible);
    layoutTabs();
}

void CTabView::valueChanged(CControl* control) {
    for (int i = 0; i < getNbTabs(); ++i) {
        if (buttons_[static_cast<size_t>(i)] == control) {
            // A click on the selected tab toggles its button off: selecting puts it back on.
            selectTab(i);
            return;
        }
    }
}

void CTabView::resizeEvent(QResizeEvent* /*event*/) {
    layoutTabs();
}

void CTabView::layoutTabs() {
    const bool sideways = position_ == TabPosition::kLeft || position_ == TabPosition::kRight;
    const int count = getNbTabs();
    const QSize band = !buttonsVisible_ || count == 0 ? QSize(0, 0) : tabSize_;
    QRect pageRect = rect();
    QPoint origin;
    switch (position_) {
        case TabPosition::kTop: pageRect.setTop(band.height()); break;
        case TabPosition::kBottom:
            pageRect.setBottom(height() - 1 - band.height());
            origin = QPoint(0, height() - tabSize_.height());
            break;
        case TabPosition::kLeft: pageRect.setLeft(band.width()); break;
        case TabPosition::kRight:
            pageRect.setRight(width() - 1 - band.width());
            origin = QPoint(width() - tabSize_.width(), 0);
            break;
    }
    pages_->setGeometry(pageRect);
    for (int i = 0; i < count; ++i) {
        const QPoint step = sideways ? QPoint(0, i * tabSize_.height()) : QPoint(i * tabSize_.width(), 0);
        buttons_[static_cast<size_t>(i)]->setGeometry(QRect(origin + step, tabSize_));
    }
}

}  // namespace nym::toolkit
