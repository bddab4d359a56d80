#include "storage/identity.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "engine/version.h"

namespace nym {

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("NYM Control"));
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NYM_CONTROL_VERSION));
}

void SetGuiIdentity() { QGuiApplication::setDesktopFileName(QStringLiteral("nym-control")); }

}  // namespace nym
