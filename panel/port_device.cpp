#include "panel/port_device.h"

#include <algorithm>

#include <QDir>

namespace nym {
namespace {

QStringList Adapters(const QString& pattern) {
    QStringList names = QDir(QStringLiteral("/dev")).entryList({pattern}, QDir::System | QDir::Files);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return a.mid(pattern.size() - 1).toInt() < b.mid(pattern.size() - 1).toInt();
    });
    for (QString& n : names) n.prepend(QStringLiteral("/dev/"));
    return names;
}

}  // namespace

QString PortDevice(int32_t port) {
    if (port < 1 || port > 20) return QString();
    const QByteArray named = qgetenv(QStringLiteral("NYM_COM%1").arg(port).toLatin1().constData());
    if (!named.isEmpty()) return QString::fromLocal8Bit(named);
    const QStringList adapters = Adapters(QStringLiteral("ttyUSB*")) + Adapters(QStringLiteral("ttyACM*"));
    return port <= adapters.size() ? adapters[port - 1] : QString();
}

}  // namespace nym
