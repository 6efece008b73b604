// Services and service notes of the order: the catalogue of items the
// account allows (each name with a packed item word), the filtering of the
// order's two lists by it, the repricing done when either list changes, and
// the values derived from the lists that rank the order.
#include <string>
#include <vector>

#include "blank/conversions.h"
#include "order/custom_mtf5.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"

namespace vx {

namespace {

// Item codes: services and service notes; any other code is neither.
constexpr uint16_t kFirstServiceCode = 16;
constexpr uint16_t kLastServiceCode = 999;
constexpr uint16_t kFirstNoteCode = 1000;
constexpr uint16_t kLastNoteCode = 1999;

bool IsServiceCode(uint16_t code) { return code >= kFirstServiceCode && code <= kLastServiceCode; }
bool IsNoteCode(uint16_t code) { return code >= kFirstNoteCode && code <= kLastNoteCode; }

// Bit 0 of the flags: the order carries a flagged service.
constexpr int32_t kServiceFlagBit = 1;

// The catalogue names whose item code passes `wanted`, in catalogue order.
template <class Pred>
int32_t ListCatalogue(const StringList* catalogue, StringList& list, Pred wanted) {
    list.Clear();
    if (catalogue == nullptr) return 0;
    int32_t added = 0;
    for (int i = 0; i < catalogue->Count(); ++i) {
        if (!wanted(UnpackServiceEntry(catalogue->GetObject(i)).Code)) continue;
        list.Add(catalogue->Get(i));
        ++added;
    }
    return added;
}

// The items of `text` that `allowed` holds (letter case ignored), order kept.
std::string KeepListed(std::string_view text, const StringList& allowed) {
    std::vector<std::string> kept;
    for (std::string& item : SplitCommaText(text))
        if (allowed.IndexOf(item) >= 0) kept.push_back(std::move(item));
    return CommaText(kept);
}

}  // namespace

// --- the catalogue -----------------------------------------------------------------------

int32_t tCustomMTF5::ServiceRank(std::string_view name, int32_t& flags) {
    if (!ServiceCatalogue) return -1;
    const int at = ServiceCatalogue->IndexOf(name);
    if (at < 0) return -1;
    const tServiceEntryValue item = UnpackServiceEntry(ServiceCatalogue->GetObject(at));
    flags = item.Flags;
    return item.Priority;
}

void tCustomMTF5::TopService(std::string_view listText, int32_t& priority, std::string& name,
                             int32_t& flags) {
    int32_t best = 0;
    bool found = false;
    name.clear();
    flags = 0;
    // One item at a time: the column text asks this of lists of any length.
    CommaItems items(listText);
    for (std::string_view item; items.Next(item);) {
        int32_t itemFlags = 0;
        const int32_t rank = ServiceRank(item, itemFlags);
        flags |= itemFlags;
        // Only a priority above the best so far: the first of equals stays.
        if (rank > best) {
            best = rank;
            name = item;
            found = true;
        }
    }
    if (found) priority = best;
}

int32_t tCustomMTF5::ListCatalogueServices(StringList& list) {
    return ListCatalogue(ServiceCatalogue.get(), list, IsServiceCode);
}

int32_t tCustomMTF5::ListCatalogueNotes(StringList& list) {
    return ListCatalogue(ServiceCatalogue.get(), list, IsNoteCode);
}

void tCustomMTF5::FilterByCatalogue() {
    if (ServiceCatalogue) ServiceCatalogue->Clear();
    if (GetSessionState() == 0 || !TarSession) return;
    if (!TarSession->ListServices(GetKindId(), ServiceCatalogue.get())) return;
    StringList allowed;
    ListCatalogueServices(allowed);
    SetOrderedServices(KeepListed(OrderedServices, allowed));
    ListCatalogueNotes(allowed);
    SetSLNotes(KeepListed(SLNotes, allowed));
}

int32_t tCustomMTF5::GetServiceFlag() {
    return (ServFlagsValue & kServiceFlagBit) != 0 ? 1 : tRMTBlank::GetServiceFlag();
}

// --- changing the lists -------------------------------------------------------------------

void tCustomMTF5::SetSLNotes(std::string_view v) { ChangeServiceList(SLNotes, v, true); }

void tCustomMTF5::SetOrderedServices(std::string_view v) { ChangeServiceList(OrderedServices, v, false); }

void tCustomMTF5::ChangeServiceList(std::string& list, std::string_view value, bool notes) {
    // The same items in another order (or letter case) change nothing.
    if (CommaListDifference(list, value).empty() && CommaListDifference(value, list).empty()) return;

    const std::string old = list;
    const std::string merged =
        notes ? JoinCommaTexts(value, OrderedServices) : JoinCommaTexts(SLNotes, value);

    if (TarServiceB && TarServiceB->IsActive()) {
        // During a talk the running charge is asked first; a list whose
        // allowed duration is shorter than the talk already made is refused
        // and the charge priced again with the list kept.
        TarServiceB->Update(TalkDuration, false, merged, 0, false);
        if (TarServiceB->AllowedDuration < TalkDuration)
            TarServiceB->Update(TalkDuration, false, GetServiceList(), 0, false);
        else
            list = value;
    } else {
        list = value;
        int32_t error = 0;
        if (CalcMaxDuration(&error) == 0 && error != 0) {
            list = old;
            const std::string text = GetTarErrorText(GetBaseIndex(), error);
            if (!text.empty()) {
                LastError = text;
                ShowText(text);
            }
        }
    }

    std::string top;
    int32_t flags = 0;
    TopService(GetServiceList(), PriorServValue, top, flags);
    PriorService = std::move(top);
    ServFlagsValue = flags;
    UpdateView();
}

}  // namespace vx
