#include "document/Engine.h"

#include "document/layout/LineBreaker.h"
#include "document/layout/ViewGeometry.h"
#include "document/model/FieldInstruction.h"
#include "document/model/TextAccess.h"
#include "foundation/styles/StyleNames.h"

void InstallDocumentEngine() {
    InstallLineBreaker();
    InstallViewGeometry();
    InstallTextAccessLookups();
    SetFieldEnglishStyleName(EnglishStyleName);
}
