// Class references of blank kinds. tRMTBlankClass gives the class-level
// operations their base behaviour; each kind derives its own class reference
// and overrides what it changes (kind id and name, help text, summaries).
#pragma once

#include "frame/plugin_info.h"

namespace vx {

class tRMTBlankClass : public tBlankClass {
public:
    // One code, 1000 + 100 x kind id; count becomes 1 in every case.
    bool GetTypeCodes(int32_t* codes, int32_t& count) const override;
    // The help text of the base template fields.
    std::string GetFieldHelp(int32_t value) const override;
    int32_t GetKindOrder() const override { return -1; }
};

// A window class that makes windows of type W.
template <class W>
class tWindowClassOf final : public tWindowClass {
public:
    std::unique_ptr<tBlankWindow> Create() const override { return std::make_unique<W>(); }
};

}  // namespace vx
