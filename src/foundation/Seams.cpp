#include "foundation/Seams.h"

namespace {
std::vector<TSeamDeclaration>& Declarations() {
    static std::vector<TSeamDeclaration> declarations;
    return declarations;
}
} // namespace

bool DeclareSeam(const char* name, bool (*filled)(), bool mayStayEmpty) {
    Declarations().push_back({name, filled, mayStayEmpty});
    return true;
}

const std::vector<TSeamDeclaration>& DeclaredSeams() { return Declarations(); }
