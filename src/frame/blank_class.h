// tBlankClassOf<T>: the class reference of a blank kind T, forwarding the
// class-level operations to T's static members.
#pragma once

#include "frame/plugin_info.h"

namespace vx {

// The class reference of blank kind T: each class operation calls T's static member of the same
// name, and Create builds a new T from the four creation arguments and hands ownership to the
// caller.
template <class T>
class tBlankClassOf final : public tBlankClass {
public:
    int32_t GetKindId() const override { return T::GetKindId(); }
    const char* GetKindName() const override { return T::GetKindName(); }
    bool GetTypeCodes(int32_t* codes, int32_t& count) const override { return T::GetTypeCodes(codes, count); }
    std::string GetFieldHelp(int32_t value) const override { return T::GetFieldHelp(value); }
    std::string DescribeData(std::string_view data) const override { return T::DescribeData(data); }
    int32_t GetKindOrder() const override { return T::GetKindOrder(); }
    std::unique_ptr<tRMTBlank> Create(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                      int32_t serviceIdLow, int32_t serviceIdHigh) const override {
        return std::make_unique<T>(hostHandle, sessionHandle, serviceIdLow, serviceIdHigh);
    }
};

// The window class of window type W: Create makes a default-constructed W and hands ownership to
// the caller.
template <class W>
class tWindowClassOf final : public tWindowClass {
public:
    std::unique_ptr<tBlankWindow> Create() const override { return std::make_unique<W>(); }
};

}  // namespace vx
