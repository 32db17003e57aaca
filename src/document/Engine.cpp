#include "document/Engine.h"

#include "document/layout/LineBreaker.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/TextAccess.h"

void InstallDocumentEngine() {
    InstallLineBreaker();
    InstallViewGeometry();
    InstallTextAccessLookups();
}
