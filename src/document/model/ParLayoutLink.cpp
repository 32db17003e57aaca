#include "document/model/ParLayoutLink.h"

namespace {
TParLineBreaker gBreaker = nullptr;
}

TParLineBreaker SetParLineBreaker(TParLineBreaker breaker) {
    TParLineBreaker old = gBreaker;
    gBreaker = breaker;
    return old;
}

TParLineBreaker GetParLineBreaker() { return gBreaker; }
