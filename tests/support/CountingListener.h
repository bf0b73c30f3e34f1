#pragma once

#include "model/ProductDictionary.h"

#include <functional>

namespace rq::test {

// Stands in for the main view: counts the notices and can look at the collection on each one.
struct CountingListener : SelectionListener {
    int calls = 0;
    std::function<void()> onCall;
    void numSelectedChanged() override
    {
        ++calls;
        if (onCall)
            onCall();
    }
};

}  // namespace rq::test
