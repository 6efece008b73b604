// Authorizing the ticket: the host opens the ticket's account for the blank,
// and the first success after the identity changed fills the blank in from
// the ticket's defaults.
#include <string>

#include "frame/directory.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "ticket/ticket_mtf.h"
#include "ticket/ticket_tar_session.h"

namespace vx {

namespace {

constexpr std::string_view kNotFoundTail = " не найден в базе данных!"_cp;
constexpr std::string_view kCodeNotFound = "Код"_cp;
constexpr std::string_view kPlaceNotFound = "Город"_cp;

// `what` "<text>" не найден в базе данных!
std::string NotFoundText(std::string_view what, std::string_view text) {
    std::string message(what);
    message += " \"";
    message += text;
    message += '"';
    message += kNotFoundTail;
    return message;
}

// Items of a search line: code, name, then phone lists.
constexpr std::size_t kItemCode = 0;
constexpr std::size_t kItemName = 1;
constexpr std::size_t kItemPhonesVrm = 2;
constexpr std::size_t kItemPhonesSpr = 3;
constexpr std::size_t kItemPhonesTeh = 4;

std::string ItemOrEmpty(const std::vector<std::string>& items, std::size_t index) {
    return index < items.size() ? items[index] : std::string();
}

}  // namespace

void tTicketMTF::ShowWhenShown(std::string_view text) {
    if (IsShown()) ShowText(text);
}

bool tTicketMTF::AuthorizeAccount(int32_t mode, int32_t& errorCode) {
    errorCode = 0;
    tTicketBlankTarSession* session = TicketSession();
    const tTicketData asked = GetTicket();
    const bool ok = session != nullptr &&
                    session->AuthorizeTicket(TicketNumber, SalePlace, Now(), SaleDate, mode, GetKindId(),
                                             &errorCode);
    // Whatever the host kept open after a failure, it is not this ticket's
    // account as far as the blank can tell.
    AuthorizedTicket.reset();
    if (ok) {
        AuthorizedTicket = asked;
        if (TicketChanged != 0) {
            if (GetDestCode().empty() && !session->DefaultDest.empty())
                PrefillDestination(session->DefaultDest);
            SetLocName(session->DefaultLocName);
            SetOrderedServices(session->DefaultServices);
        }
        TicketChanged = 0;
    }
    UpdateView();
    return ok;
}

void tTicketMTF::PrefillDestination(std::string_view defaultDest) {
    if (StrToIntDef(defaultDest, 0) > 0) {
        // A destination code.
        const std::string fullCode = LongDistancePrefix() + std::string(defaultDest);
        StringList names;
        tDestinationInfo info{PlacePhonesVrm, PlacePhonesSpr, PlacePhonesTeh, PlacePhonesNach, PlaceInfo};
        if (FindDestination(GetBaseIndex(), fullCode, &names, info) != tar::kOk) {
            ShowWhenShown(NotFoundText(kCodeNotFound, Trim(fullCode)));
            return;
        }
        PlacePhonesVrm = info.PhonesVrm;
        PlacePhonesSpr = info.PhonesSpr;
        PlacePhonesTeh = info.PhonesTeh;
        PlacePhonesNach = info.PhonesNach;
        PlaceInfo = info.Info;
        SetDestCode(defaultDest);
        if (!names.Empty()) SetDestPlace(names[0]);
        return;
    }

    // A place name.
    const std::string wanted = Trim(defaultDest);
    StringList lines;
    SearchDestinations(GetBaseIndex(), wanted, &lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::vector<std::string> items = SplitCommaText(lines[i]);
        if (UpperCase(Trim(ItemOrEmpty(items, kItemName))) != wanted) continue;
        PlacePhonesVrm = ItemOrEmpty(items, kItemPhonesVrm);
        PlacePhonesSpr = ItemOrEmpty(items, kItemPhonesSpr);
        PlacePhonesTeh = ItemOrEmpty(items, kItemPhonesTeh);
        const std::string code = ItemOrEmpty(items, kItemCode);
        if (code.empty()) break;
        SetDestCode(code);
        SetDestPlace(ItemOrEmpty(items, kItemName));
        return;
    }
    ShowWhenShown(NotFoundText(kPlaceNotFound, wanted));
}

}  // namespace vx
