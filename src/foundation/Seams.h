#pragma once
// Seams: hooks a lower layer declares and a higher one fills at start-up.
// Each seam declares itself beside its storage, saying how to tell whether
// it is filled and whether it may stay empty (an empty seam then does the
// right thing on its own: a test observer, an optional refinement). The
// program's start-up test walks the declarations and fails on any seam
// that must be filled and is not.
#include <vector>

struct TSeamDeclaration {
    const char* Name;       // "TSelectionHooks.PointerMode"
    bool (*Filled)();       // something is installed now
    bool MayStayEmpty;      // an empty seam still does the right thing
};

// Adds a declaration; returns true so it can initialise a static.
bool DeclareSeam(const char* name, bool (*filled)(), bool mayStayEmpty);
// Every declaration made so far, in the order they were made.
const std::vector<TSeamDeclaration>& DeclaredSeams();

#define VEL_SEAM_JOIN2(a, b) a##b
#define VEL_SEAM_JOIN(a, b) VEL_SEAM_JOIN2(a, b)
// A seam the program's start must fill: `name` as the user of the code
// knows it, `storage` an expression that converts to true once filled.
#define DECLARE_SEAM(name, storage)                                                             \
    [[maybe_unused]] static const bool VEL_SEAM_JOIN(velSeamDeclared_, __LINE__) = DeclareSeam( \
        name, [] { return static_cast<bool>(storage); }, false)
// A seam whose empty state is correct on its own.
#define DECLARE_OPTIONAL_SEAM(name, storage)                                                    \
    [[maybe_unused]] static const bool VEL_SEAM_JOIN(velSeamDeclared_, __LINE__) = DeclareSeam( \
        name, [] { return static_cast<bool>(storage); }, true)
