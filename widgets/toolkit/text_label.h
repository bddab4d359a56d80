#pragma once
// The toolkit's text label: Qt's QLabel, with an optional background bitmap
// or colour behind the text. Accessibility reads the text itself as the
// label's name, so a label is given no separate accessible name.
#include "widgets/toolkit/control.h"

#include <QLabel>

namespace nym::toolkit {

class CTextLabel : public QLabel, public CControl {
    Q_OBJECT
public:
    CTextLabel(QWidget* parent, const QRect& rect, const QString& text, const QPixmap* background = nullptr,
               int tag = -1);

    void setBackground(const QPixmap* background);
    void setBackColor(const QColor& color);
    void setFontColor(const QColor& color);
    void setHoriAlign(Qt::Alignment alignment) { setAlignment(alignment | Qt::AlignVCenter); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap* background_;
    QColor back_ = Qt::transparent;
};

}  // namespace nym::toolkit
