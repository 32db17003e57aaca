#include "proofing/SpellcheckManager.h"

TSpellcheckManager* GetSpellcheckManager() {
    static TSpellcheckManager manager;
    return &manager;
}
