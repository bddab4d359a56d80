#pragma once
// The network overview: one row per present speaker (slot, role, model,
// serial, master, state). Clicking a row, or Return on it, chooses that
// speaker; every speaker of the network can be reached this way.
#include <QColor>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace nym {

class NetworkOverview : public QTreeWidget {
public:
    struct Row {
        int32_t slot;
        QString role;
        QString model;
        QString serial;
        bool master;
        QString state;
        QRgb stateColour;
        bool operator==(const Row&) const = default;
    };

    explicit NetworkOverview(QWidget* parent);

    // Shows these rows; the same rows again change nothing.
    void setRows(const std::vector<Row>& rows);
    const std::vector<Row>& rows() const { return rows_; }
    // Called with the slot of the chosen row.
    void onChosen(std::function<void(int32_t)> chosen) { chosen_ = std::move(chosen); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(const QTreeWidgetItem* item);

    std::vector<Row> rows_;
    std::function<void(int32_t)> chosen_;
};

}  // namespace nym
