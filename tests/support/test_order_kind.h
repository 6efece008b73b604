// A concrete order kind for tests (kind 5, "Order"): a test blank derives
// from TestOrder<Self> (or TestOrder<Self, Base> for a subclass of another
// order blank) and gets its class reference, KindClass().
#pragma once

#include <memory>

#include "order/custom_mtf5.h"

namespace vx::test {

template <class Blank>
class TestOrderClass : public tCustomMTF5Class {
public:
    int32_t GetKindId() const override { return 5; }
    const char* GetKindName() const override { return "Order"; }
    std::unique_ptr<tRMTBlank> Create(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t low,
                                      int32_t high) const override {
        return std::make_unique<Blank>(hostHandle, sessionHandle, low, high);
    }
};

template <class Self, class Base = tCustomMTF5>
class TestOrder : public Base {
public:
    using Base::Base;
    static const TestOrderClass<Self>& KindClass() {
        static const TestOrderClass<Self> kind;
        return kind;
    }
    const tBlankClass& Class() const override { return KindClass(); }
};

}  // namespace vx::test
