#pragma once
// A kick button drawn from a two-state skin strip (upper half normal, lower
// half pressed), with an optional caption. A stand-in for the toolkit's kick
// button (widgets/toolkit/) in the window's own few controls until that lands;
// it keeps the accessibility contract: the caption (or `name`) as accessible
// name, "tag N" as accessible description.
#include <QAbstractButton>

class QPixmap;

namespace nym {

class SkinButton final : public QAbstractButton {
    Q_OBJECT
public:
    // `strip` may be null (a plain face is drawn); it is not owned.
    SkinButton(const QPixmap* strip, const QString& caption, int tag, QWidget* parent,
               const QString& name = QString());
    int Tag() const { return tag_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap* strip_;
    int tag_;
};

}  // namespace nym
