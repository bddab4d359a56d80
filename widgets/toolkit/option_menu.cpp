#include "widgets/toolkit/option_menu.h"

#include "widgets/toolkit/button_face.h"
#include "widgets/toolkit/faces.h"
#include "widgets/toolkit/option_menu_accessible.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/scroll_bars.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace nym::toolkit {

COptionMenu::COptionMenu(QWidget* parent, const QRect& rect, CControlListener* listener, int tag)
    : QComboBox(parent), CControl(this, listener, tag) {
    installOptionMenuAccessibility();
    setGeometry(rect);
    setFocusPolicy(Qt::StrongFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(palette::kField));
    colours.setColor(QPalette::Window, QColor(palette::kRaised));
    colours.setColor(QPalette::Button, QColor(palette::kRaised));
    colours.setColor(QPalette::Text, QColor(palette::kText));
    colours.setColor(QPalette::WindowText, QColor(palette::kText));
    colours.setColor(QPalette::ButtonText, QColor(palette::kText));
    colours.setColor(QPalette::Highlight, QColor(palette::kAccentDark));
    colours.setColor(QPalette::HighlightedText, QColor(palette::kText));
    setPalette(colours);
    // Mouse, keyboard and accessibility all end in a new current index.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        selectCurrentInList();
        if (!showingValue() && index >= 0) changeByUser(static_cast<float>(index));
    });
    entriesChanged();
}

void COptionMenu::setEntries(const QStringList& entries) {
    {
        const QSignalBlocker quiet(this);
        clear();
        addItems(entries);
        setCurrentIndex(entries.isEmpty() ? -1 : 0);
    }
    entriesChanged();
    setValue(0.0F);
}

void COptionMenu::addEntry(const QString& entry) {
    {
        const QSignalBlocker quiet(this);
        addItem(entry);
        if (currentIndex() < 0) setCurrentIndex(0);
    }
    entriesChanged();
}

void COptionMenu::entriesChanged() {
    setMin(0.0F);
    setMax(static_cast<float>(std::max(0, count() - 1)));
    selectCurrentInList();
}

QAbstractItemView* COptionMenu::entriesList() {
    listBuilt_ = true;
    selectCurrentInList();
    return view();
}

void COptionMenu::selectCurrentInList() {
    // Only a list that exists: building one for every menu at start-up costs.
    if (!listBuilt_) return;
    QItemSelectionModel* selection = view()->selectionModel();
    const QModelIndex current = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    if (!current.isValid()) {
        selection->clearSelection();
    } else if (!selection->isSelected(current)) {
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
    }
}

void COptionMenu::showValue() {
    if (count() > 0) setCurrentIndex(static_cast<int>(getValue()));
}

void COptionMenu::changeEvent(QEvent* event) {
    // QComboBox builds its list (a view in a popup window) on a new font, to
    // hand the font on; the list takes it when it opens instead (showPopup).
    // Otherwise every menu of the panel would build a list at start-up.
    if (event->type() == QEvent::FontChange) {
        QWidget::changeEvent(event);  // past QComboBox on purpose
        return;
    }
    QComboBox::changeEvent(event);
}

void COptionMenu::showPopup() {
    // The open list is a window of its own, built on first use: it takes the
    // menu's font and colours here.
    entriesList()->window()->setFont(font());
    view()->setPalette(palette());
    useSkinScrollBars(view());
    view()->window()->setPalette(palette());
    listOpen_ = true;
    QComboBox::showPopup();
}

void COptionMenu::hidePopup() {
    QComboBox::hidePopup();
    listOpen_ = false;
}

void COptionMenu::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    paintRaisedFace(painter, rect(), listOpen_, isEnabled());

    // A chevron at the right edge says that a list opens here.
    const qreal size = std::min<qreal>(8, height() / 3.0);
    const QPointF tip(width() - 8 - size / 2, height() / 2.0 + size / 4);
    QPainterPath chevron;
    chevron.moveTo(tip.x() - size / 2, tip.y() - size / 2);
    chevron.lineTo(tip);
    chevron.lineTo(tip.x() + size / 2, tip.y() - size / 2);
    painter.setPen(QPen(QColor(palette::kTextSecondary), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);

    painter.setPen(QColor(isEnabled() ? palette::kText : palette::kTextDisabled));
    const QRectF text = QRectF(rect()).adjusted(8, 0, -(16 + size), 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, static_cast<int>(text.width())));
    if (hasFocus()) paintFocusRing(painter, rect());
}

}  // namespace nym::toolkit
