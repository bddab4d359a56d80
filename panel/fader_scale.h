#pragma once
// The master fader's dB scale: a number and a tick beside the fader at each
// mark, each standing where the handle's centre stands at that level.
#include <vector>

#include <QWidget>

namespace nym {
namespace toolkit {
class CSlider;
}

class FaderScale final : public QWidget {
public:
    // Left of `fader`, in `area` (parent coordinates); the fader spans minDb..maxDb.
    FaderScale(QWidget* parent, const QRect& area, const toolkit::CSlider* fader, float minDb, float maxDb);

    static const std::vector<int>& Marks();
    // The mark's height in this widget's coordinates.
    qreal markY(int db) const;
    static QString markText(int db);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const toolkit::CSlider* fader_;
    float minDb_;
    float maxDb_;
};

}  // namespace nym
