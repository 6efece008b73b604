// The order window's field handlers: what happens when the operator leaves
// or types into a field. Leaving the place or the subscriber looks them up
// in the host's directory; the two phone lists take only additions while
// they are read-only; the lists of services and notes are filled from the
// account's catalogue.
#include <algorithm>
#include <array>

#include "frame/directory.h"
#include "frame/host_objects.h"
#include "frame/host_requests.h"
#include "order/custom_mtf5.h"
#include "order/order_categories.h"
#include "platform/cp1251.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "windows/custom_mtf5.h"
#include "windows/directory_pick_lists.h"
#include "windows/list_choice.h"
#include "windows/phone_list_input.h"
#include "windows/typed_dates.h"

namespace vx {

namespace {

// Lines on which call B keeps dialling while the place changes.
constexpr std::array<std::string_view, 3> kUndroppedLines = {"ПА"_cp, "МГЛ"_cp, "АДАСЭ(д)"_cp};

// The protected length of each phone list: one per field, shared by every
// window of the process.
int gDestPhonesProtected = 0;
int gLocPhonesProtected = 0;

// Picks the counter by the field's address: edDestPhones gets the called list's counter, and every
// other control gets the caller list's counter.
int& ProtectedLength(const TfmCustomMTF5& w, const ui::tControl& field) {
    return &field == w.edDestPhones ? gDestPhonesProtected : gLocPhonesProtected;
}

// SetSel with a start equal to the text length and a zero length leaves an empty selection after
// the last character.
void CaretToEnd(ui::tEdit& e) { e.SetSel(int(e.Text().size()), 0); }

// Only the four phone lists go. PlaceInfo is left as it is.
void ClearPlacePhones(tCustomMTF5& o) {
    o.PlacePhonesVrm.clear();
    o.PlacePhonesSpr.clear();
    o.PlacePhonesTeh.clear();
    o.PlacePhonesNach.clear();
}

// An emptied place: both fields, the order's place and code and the place's
// phones go.
void ClearPlace(TfmCustomMTF5& w, tCustomMTF5& o) {
    w.edDestPlace->SetText("");
    w.edDestCode->SetText("");
    o.SetDestPlace("");
    o.SetDestCode("");
    ClearPlacePhones(o);
    o.UpdateView();
}

}  // namespace

// Both date and time fields share OrderTimeExit, and both phone lists share PhoneListExit. These
// shared handlers tell their fields apart by the sender.
void TfmCustomMTF5::RegisterFieldHandlers() {
    using tExit = void (TfmCustomMTF5::*)(ui::tControl&, int, ui::tControl*&);
    // Turns a member-function pointer into a callable that holds this and the pointer, so every
    // exit handler runs on this window.
    auto exit = [this](tExit h) {
        return [this, h](ui::tControl& sender, int kind, ui::tControl*& next) { (this->*h)(sender, kind, next); };
    };
    RegisterExitHandler(edDestPlace, exit(&TfmCustomMTF5::edDestPlaceExit));
    RegisterExitHandler(edDestCode, exit(&TfmCustomMTF5::edDestCodeExit));
    RegisterExitHandler(meZakDur, exit(&TfmCustomMTF5::meZakDurExit));
    RegisterExitHandler(edLocName, exit(&TfmCustomMTF5::edLocNameExit));
    RegisterExitHandler(meOrderDate, exit(&TfmCustomMTF5::OrderTimeExit));
    RegisterExitHandler(meOrderTime, exit(&TfmCustomMTF5::OrderTimeExit));
    RegisterExitHandler(edDestPhones, exit(&TfmCustomMTF5::PhoneListExit));
    RegisterExitHandler(edDestName, exit(&TfmCustomMTF5::edDestNameExit));
    RegisterExitHandler(edDestAddress, exit(&TfmCustomMTF5::edDestAddressExit));
    RegisterExitHandler(edLocPhones, exit(&TfmCustomMTF5::PhoneListExit));
    RegisterExitHandler(edCategType, exit(&TfmCustomMTF5::edCategTypeExit));

    // Both phone lists get the same handlers. Per-field state (protected length, entered text) is
    // chosen by comparing the sender with edDestPhones.
    for (ui::tEdit* phones : {edDestPhones, edLocPhones}) {
        phones->OnEnter = [this](ui::tControl& c) { PhoneListEnter(c); };
        phones->OnKeyDown = [this](ui::tControl& c, int& key, ui::tShift shift) { PhoneListKeyDown(c, key, shift); };
        phones->OnKeyPress = [this](ui::tControl& c, char& ch) { PhoneListKeyPress(c, ch); };
    }
    meZakDur->OnEnter = [this](ui::tControl& c) { meZakDurEnter(c); };
    meZakDur->OnKeyDown = [this](ui::tControl& c, int& key, ui::tShift shift) { meZakDurKeyDown(c, key, shift); };
    // Both lists share handlers. ServiceListKeyDown picks the catalogue and the store by comparing
    // the list with lbxSLNotes.
    for (ui::tListBox* list : {lbxServices, lbxSLNotes}) {
        list->OnEnter = [this](ui::tControl& c) { ServiceListEnter(c); };
        list->OnExit = [this](ui::tControl& c) { ServiceListExit(c); };
        list->OnKeyDown = [this](ui::tControl& c, int& key, ui::tShift shift) { ServiceListKeyDown(c, key, shift); };
    }
    edCategType->OnKeyDown = [this](ui::tControl& c, int& key, ui::tShift shift) { edCategTypeKeyDown(c, key, shift); };
    mmNotes->OnExit = [this](ui::tControl& c) { mmNotesExit(c); };
}

// --- call B -------------------------------------------------------------------------

void TfmCustomMTF5::GuardCallB(ui::tEdit& field, const std::string& stored, bool needsChannel, std::string& text) {
    // Drops call B when the place or code is being changed. It does not drop it when there is no
    // order or no B call, when B is incoming or a service phone, when a channel is required but
    // missing, or when the line type is one of kUndroppedLines. After a drop, an emptied field is
    // refilled with the stored value. For example, clearing the code field puts o->DestCode back
    // into the field and into text, so the caller goes on with the stored code instead of clearing
    // the place.
    tCustomMTF5* o = Order();
    if (o == nullptr) return;
    tRMTCall* b = o->GetCall(req::kPartyB);
    if (b == nullptr || b->IsIncomingCall()) return;
    // A tariff record that cannot be read counts as not a service phone.
    const tDialAddress* record = b->GetCallDialAddress();
    if (record != nullptr && record->IsServicePhone()) return;
    const int32_t channel = b->GetCallChannel();
    // needsChannel is true only from the place field. From the code field, a negative channel
    // still goes on to the line check.
    if (needsChannel && channel < 0) return;
    // An unreadable line type becomes an empty string. That is not in kUndroppedLines, so the call
    // is dropped.
    const std::string line = req::GetChannelText(channel, req::kChannelLineType).value_or(std::string());
    if (std::find(kUndroppedLines.begin(), kUndroppedLines.end(), line) != kUndroppedLines.end()) return;
    b->DropCall();
    // Only an emptied field is refilled. A changed, non-empty value stays as typed.
    if (!text.empty()) return;
    field.SetText(stored);
    text = Trim(stored);
    o->UpdateView();
}

// Copies party B's first dial address of the order into call B and sets SetCallValue18 to 0. It
// does nothing without an order, a B call or a first entry.
void TfmCustomMTF5::UpdateCallBTariff() {
    tCustomMTF5* o = Order();
    if (o == nullptr) return;
    tRMTCall* b = o->GetCall(req::kPartyB);
    if (b == nullptr) return;
    const tDialAddress* first = o->GetDialAddresses(req::kPartyB).GetEntry(0);
    if (first == nullptr) return;
    tDialAddress entry = *first;
    b->SetCallDialAddress(&entry);
    b->SetCallValue18(0);
}

// --- the place ------------------------------------------------------------------------

void TfmCustomMTF5::edDestPlaceExit(ui::tControl&, int kind, ui::tControl*& next) {
    // Resolves the typed place name through SearchDestinations. No match blanks the code and shows
    // a message, and one match is taken. Several matches offer a pick list only when the field is
    // left by kKeyLeave. The fields are then written to the order and call B's tariff is renewed.
    tCustomMTF5* o = Order();
    if (o == nullptr) return;
    // An untouched name is looked up again only when the code field is empty.
    if (!edDestPlace->Modified() && !Trim(edDestCode->Text()).empty()) return;
    edDestPlace->SetModified(false);
    std::string name = Trim(edDestPlace->Text());
    // If the name was emptied and call B was dropped, name comes back as the stored place, so the
    // clear below is skipped.
    GuardCallB(*edDestPlace, o->DestPlace, true, name);

    if (name.empty()) {
        ClearPlace(*this, *o);
        return;
    }
    // The same name with a code already shown needs no lookup.
    if (name == o->DestPlace && !Trim(edDestCode->Text()).empty()) return;

    // This handler never resets the flag. edDestCodeExit sets it back to 0 only when a code is
    // found.
    o->PlaceLookupPending = 1;
    StringList found;
    SearchDestinations(o->GetBaseIndex(), name, &found);
    int chosen = -1;
    bool cancelled = false;
    if (found.Count() == 0) {
        edDestCode->SetText("");
        o->ShowText("Город не найден в базе данных!"_cp);
    } else if (found.Count() == 1) {
        chosen = 0;
    } else if (kind == kKeyLeave) {
        std::vector<std::string> lines;
        for (int i = 0; i < found.Count(); ++i) lines.push_back(PlacePickLine(found[i]));
        // The list spans from the place field's left edge to the code field's right edge.
        const int width = edDestCode->Left() + edDestCode->Width() - edDestPlace->Left();
        chosen = ShowListChoice(edDestPlace, edDestPlace->Height(), 0, nullptr, -1, lines, 0, width);
        // The blank may have gone while the list was open.
        if (Order() != o) return;
        // A negative choice is a cancel. With no match, or several matches left another way, the
        // typed name stays and the focus is not held.
        cancelled = chosen < 0;
    }
    if (chosen >= 0 && chosen < found.Count()) {
        // Each match is comma text with the code first and the name second. For example, "X, Y"
        // gives code X and name Y. Fewer than two items blank both fields.
        std::vector<std::string> items = SplitCommaText(found[chosen]);
        const bool complete = items.size() >= 2;
        edDestPlace->SetText(complete ? Trim(items[1]) : std::string());
        edDestCode->SetText(complete ? Trim(items[0]) : std::string());
    }

    // When nothing was chosen, the typed name and the current code are stored as the fields hold
    // them.
    edDestPlace->SetModified(false);
    edDestCode->SetModified(false);
    o->SetDestPlace(Trim(edDestPlace->Text()));
    o->SetDestCode(Trim(edDestCode->Text()));
    o->UpdateView();
    UpdateCallBTariff();
    if (cancelled) {
        // Enter keeps the operator in the name, ready to change it.
        CaretToEnd(*edDestPlace);
        next = edDestPlace;
    }
}

// Looks the code up through FindDestination, which also fills the place's phones and info. A match
// puts the first name into the place field and clears the pending flag. No match clears the
// phones, shows a message and keeps the place field's text.
void TfmCustomMTF5::edDestCodeExit(ui::tControl&, int, ui::tControl*&) {
    tCustomMTF5* o = Order();
    if (o == nullptr) return;
    // An untouched code is looked up again only when the place field is empty.
    if (!edDestCode->Modified() && !Trim(edDestPlace->Text()).empty()) return;
    edDestCode->SetModified(false);
    std::string code = Trim(edDestCode->Text());
    // false: call B is dropped on a code change even when it has no channel.
    GuardCallB(*edDestCode, o->DestCode, false, code);

    if (code.empty()) {
        ClearPlace(*this, *o);
        return;
    }
    // The same code with a name already shown needs no lookup.
    if (code == o->DestCode && !Trim(edDestPlace->Text()).empty()) return;

    o->PlaceLookupPending = 1;
    // The key is the host's prefix and the code joined without a separator. For example, prefix P
    // and code 123 give P123.
    const std::string key = req::GetHostSettingText(req::kSettingLongDistancePrefix) + code;
    StringList names;
    // The order's current phones and info go in and are copied back whatever the lookup found.
    tDestinationInfo place{o->PlacePhonesVrm, o->PlacePhonesSpr, o->PlacePhonesTeh, o->PlacePhonesNach,
                           o->PlaceInfo};
    FindDestination(o->GetBaseIndex(), key, &names, place);
    o->PlacePhonesVrm = place.PhonesVrm;
    o->PlacePhonesSpr = place.PhonesSpr;
    o->PlacePhonesTeh = place.PhonesTeh;
    o->PlacePhonesNach = place.PhonesNach;
    o->PlaceInfo = place.Info;
    if (names.Count() == 0) {
        // PlaceInfo stays as FindDestination left it. Only the phones are emptied.
        ClearPlacePhones(*o);
        // The operator dials long distance with 8, whatever the host's prefix.
        o->ShowText(std::string("Код \"8"_cp) + code + std::string("\"не найден в базе данных!"_cp));
    } else {
        o->PlaceLookupPending = 0;
        edDestPlace->SetText(names[0]);
        edDestCode->SetText(code);
    }

    edDestPlace->SetModified(false);
    edDestCode->SetModified(false);
    // These are stored as the fields hold them, without the Trim used in edDestPlaceExit.
    o->SetDestPlace(edDestPlace->Text());
    o->SetDestCode(edDestCode->Text());
    o->UpdateView();
    UpdateCallBTariff();
}

// --- the called subscriber --------------------------------------------------------------

void TfmCustomMTF5::edDestNameExit(ui::tControl&, int kind, ui::tControl*& next) {
    // Stores the called name. When no code is set, it looks the name up among subscribers, and a
    // match fills the phones, name and address. Choosing among several matches works as in
    // edDestPlaceExit.
    tCustomMTF5* o = Order();
    if (o == nullptr || !edDestName->Modified()) return;
    o->SetDestName(edDestName->Text());
    edDestName->SetModified(false);
    const std::string name = Trim(edDestName->Text());
    // Subscribers are looked up only for an order without a code, and never
    // by the caller's own name.
    if (!Trim(edDestCode->Text()).empty() || name.empty() || name == o->LocName) return;

    StringList found;
    SearchSubscribers(o->GetBaseIndex(), name, &found);
    int chosen = -1;
    bool cancelled = false;
    if (found.Count() == 0) {
        o->ShowText("Абонент не найден в базе данных!"_cp);
    } else if (found.Count() == 1) {
        chosen = 0;
    } else if (kind == kKeyLeave) {
        std::vector<std::string> lines;
        for (int i = 0; i < found.Count(); ++i) lines.push_back(SubscriberPickLine(found[i]));
        chosen = ShowListChoice(edDestName, edDestName->Height(), 0, nullptr, -1, lines, 0, kListWidthOfWidest);
        if (Order() != o) return;
        cancelled = chosen < 0;
    }
    if (chosen >= 0 && chosen < found.Count()) {
        // The three elements are used as phones, name and address, in that order.
        std::vector<std::string> items = EntryElements(found[chosen], 3);
        edDestPhones->SetText(Trim(items[0]));
        edDestName->SetText(Trim(items[1]));
        edDestAddress->SetText(Trim(items[2]));
    }

    // Clearing Modified keeps the three fields' own exit handlers from storing the same values
    // again.
    for (ui::tEdit* e : {edDestPhones, edDestName, edDestAddress}) e->SetModified(false);
    // The phone list may hold the comma its entry added (the focus went
    // there by a click before this ran): a stored list never ends in one.
    o->SetDestPhones(LeavePhoneList(edDestPhones->Text()));
    // The name stored untrimmed above is replaced here by its trimmed form.
    o->SetDestName(Trim(edDestName->Text()));
    o->SetDestAddress(Trim(edDestAddress->Text()));
    o->UpdateView();
    if (cancelled) {
        CaretToEnd(*edDestName);
        next = edDestName;
    }
}

// --- plain stores -------------------------------------------------------------------------

void TfmCustomMTF5::edDestAddressExit(ui::tControl&, int, ui::tControl*&) {
    // Stored untrimmed, only when the operator changed the field.
    tCustomMTF5* o = Order();
    if (o == nullptr || !edDestAddress->Modified()) return;
    edDestAddress->SetModified(false);
    o->SetDestAddress(edDestAddress->Text());
}

void TfmCustomMTF5::edLocNameExit(ui::tControl&, int, ui::tControl*&) {
    tCustomMTF5* o = Order();
    if (o == nullptr || !edLocName->Modified()) return;
    edLocName->SetModified(false);
    o->SetLocName(edLocName->Text());
}

// The notes memo is stored as typed, only when it was changed.
void TfmCustomMTF5::mmNotesExit(ui::tControl&) {
    tCustomMTF5* o = Order();
    if (o == nullptr || !mmNotes->Modified()) return;
    mmNotes->SetModified(false);
    o->SetMessage(mmNotes->Text());
}

// --- the category ---------------------------------------------------------------------------

void TfmCustomMTF5::edCategTypeKeyDown(ui::tControl&, int& key, ui::tShift) {
    // Only Space opens the choice. Setting key to 0 keeps the space out of the field.
    if (key != ui::vk::Space || Order() == nullptr) return;
    key = 0;
    // A copy: the list may change while the choice is open.
    const std::vector<std::string> names = CategoryList().Strings();
    // The current text is preselected. Text that is not in the list gives -1.
    const int current = CategoryList().IndexOf(edCategType->Text());
    const int chosen = ShowListChoice(edCategType, 0, 0, nullptr, current, names, 0, kListWidthOfAnchor);
    // The order is checked again because the dialog may have outlived it.
    if (chosen < 0 || chosen >= int(names.size()) || Order() == nullptr) return;
    edCategType->SetText(names[std::size_t(chosen)]);
    // Marked modified so edCategTypeExit stores the new index when the field is left.
    edCategType->SetModified(true);
}

void TfmCustomMTF5::edCategTypeExit(ui::tControl&, int, ui::tControl*&) {
    tCustomMTF5* o = Order();
    if (o == nullptr || !edCategType->Modified()) return;
    edCategType->SetModified(false);
    // Text that is not in the list gives index -1, which is passed on as is.
    o->SetCategType(CategoryList().IndexOf(edCategType->Text()));
}

// --- ordered time and duration ----------------------------------------------------------------

void TfmCustomMTF5::OrderTimeExit(ui::tControl& sender, int, ui::tControl*&) {
    // An unparsable date falls back to today, and an unparsable time falls back to the current
    // time of day. For example, an unreadable date with 14:00 gives today at 14:00, raised to the
    // creation time if that is later.
    tCustomMTF5* o = Order();
    auto* field = dynamic_cast<ui::tEdit*>(&sender);
    if (o == nullptr || field == nullptr || !field->Modified()) return;
    field->SetModified(false);
    const TDateTime day = ParseTypedDate(meOrderDate->Text()).value_or(DateOf(Now()));
    const TDateTime time = ParseTypedTime(meOrderTime->Text()).value_or(TimeOf(Now()));
    // An order is never due before it was made.
    const TDateTime ordered = std::max(day + time, o->GetCreationTime());
    // An unchanged result skips the store and the view refresh.
    if (ordered == o->GetOrderedTime()) return;
    o->SetOrderedTime(ordered);
    o->UpdateView();
}

void TfmCustomMTF5::meZakDurEnter(ui::tControl&) {
    // Everything is selected on entry, so typing replaces the whole duration.
    if (Order() != nullptr) meZakDur->SelectAll();
}

void TfmCustomMTF5::meZakDurKeyDown(ui::tControl&, int& key, ui::tShift) {
    // Tab collapses the selection to the start before the focus moves on.
    if (key == ui::vk::Tab && Order() != nullptr) meZakDur->SetSel(0, 0);
}

void TfmCustomMTF5::meZakDurExit(ui::tControl&, int, ui::tControl*&) {
    tCustomMTF5* o = Order();
    if (o == nullptr || !meZakDur->Modified()) return;
    meZakDur->SetModified(false);
    const int32_t seconds = ParseDuration(meZakDur->Text());
    // A negative result is a parse failure. The order keeps its duration, but the view is still
    // refreshed.
    if (seconds >= 0) o->SetOrderedDuration(seconds);
    o->UpdateView();
}

// --- the phone lists ------------------------------------------------------------------------

std::string& TfmCustomMTF5::EnteredPhones(const ui::tControl& field) {
    // Any field other than edDestPhones maps to the caller list's text.
    return &field == edDestPhones ? destPhonesEntered_ : locPhonesEntered_;
}

// EnterPhoneList gives the text to show and how much of it is protected. The caret goes to the
// end, where additions are made.
void TfmCustomMTF5::PhoneListEnter(ui::tControl& sender) {
    auto* field = dynamic_cast<ui::tEdit*>(&sender);
    if (Order() == nullptr || field == nullptr) return;
    tPhoneListEntry entry = EnterPhoneList(field->Text());
    field->SetText(entry.text);
    ProtectedLength(*this, sender) = entry.protectedLength;
    CaretToEnd(*field);
    EnteredPhones(sender) = field->Text();  // as the field holds it (capitals)
}

void TfmCustomMTF5::ReenterRewrittenPhoneList(ui::tEdit& field) {
    // A refresh of the window (the fields filled after the focus landed
    // here, an exit handler that ran after the focus came here, an event of
    // the host) writes the list anew and puts the caret at its start, inside
    // the protected numbers where every key is refused: enter it again.
    const bool caretAtStart = field.SelStart() == 0 && field.SelLength() == 0;
    // The list is re-entered when its text differs from the last recorded text, or when the caret
    // sits at the start while a protected prefix exists.
    if (field.Text() != EnteredPhones(field) || (caretAtStart && ProtectedLength(*this, field) > 0))
        PhoneListEnter(field);
}

void TfmCustomMTF5::PhoneListKeyDown(ui::tControl& sender, int& key, ui::tShift) {
    auto* field = dynamic_cast<ui::tEdit*>(&sender);
    // Only read-only lists are handled. A writable list gets the field's default editing.
    if (Order() == nullptr || field == nullptr || !field->readOnly) return;
    ReenterRewrittenPhoneList(*field);
    const std::string before = Trim(field->Text());
    // PhoneListBackspaceAllowed decides from the caret position and the protected length.
    if (key == ui::vk::Back && PhoneListBackspaceAllowed(field->SelStart(), ProtectedLength(*this, sender))) {
        // Writable for this one character only.
        field->readOnly = false;
        char backspace = '\b';
        field->DefaultKeyPress(backspace);
        field->readOnly = true;
        EnteredPhones(sender) = field->Text();
    }
    // Modified is set from whether this key changed the trimmed text.
    field->SetModified(Trim(field->Text()) != before);
    // Every key-down is swallowed here. Characters arrive through PhoneListKeyPress.
    key = 0;
}

void TfmCustomMTF5::PhoneListKeyPress(ui::tControl& sender, char& ch) {
    auto* field = dynamic_cast<ui::tEdit*>(&sender);
    if (Order() == nullptr || field == nullptr || !field->readOnly) return;
    // The case is applied here because ch is zeroed, so the field's own upper-casing never sees
    // the key.
    const char typed = field->upperCase ? UpperChar(ch) : ch;
    ch = 0;
    ReenterRewrittenPhoneList(*field);
    auto result = TypeIntoPhoneList(field->Text(), ProtectedLength(*this, sender), field->SelStart(),
                                    field->SelLength(), typed);
    // An empty result means the key is refused and the field stays as it was.
    if (!result) return;
    field->SetText(result->text);
    field->SetModified(true);
    field->SetSel(result->caret, 0);
    EnteredPhones(sender) = field->Text();
}

// Normalises the list with LeavePhoneList and protects all of it, so the next entry only adds. The
// called or caller phones are stored only when the operator changed the field and the text differs
// from the order's.
void TfmCustomMTF5::PhoneListExit(ui::tControl& sender, int, ui::tControl*&) {
    tCustomMTF5* o = Order();
    auto* field = dynamic_cast<ui::tEdit*>(&sender);
    if (o == nullptr || field == nullptr) return;
    const bool modified = field->Modified();
    const std::string text = LeavePhoneList(field->Text());
    field->SetText(text);
    // The whole normalised text becomes protected.
    ProtectedLength(*this, sender) = int(text.size());
    CaretToEnd(*field);
    // An unmodified list is normalised in the field but not stored.
    if (!modified) return;
    const bool called = field == edDestPhones;
    if (text == (called ? o->DestPhones : o->LocPhones)) return;
    if (called)
        o->SetDestPhones(Trim(text));
    else
        o->SetLocPhones(Trim(text));
    o->UpdateView();
}

// --- services and service notes ------------------------------------------------------------------

void TfmCustomMTF5::ServiceListEnter(ui::tControl& sender) {
    auto* list = dynamic_cast<ui::tListBox*>(&sender);
    // The first item is selected on entry, so Backspace has a target.
    if (Order() != nullptr && list != nullptr && list->Count() > 0) list->SetItemIndex(0);
}

void TfmCustomMTF5::ServiceListExit(ui::tControl& sender) {
    auto* list = dynamic_cast<ui::tListBox*>(&sender);
    if (Order() != nullptr && list != nullptr) list->SetItemIndex(-1);
}

// Space or Alt+Down offers a check list of the catalogue's services or notes and appends the
// checked entries. Backspace deletes the selected item. Each change is stored as comma text
// through SetServiceNotes or SetServices.
void TfmCustomMTF5::ServiceListKeyDown(ui::tControl& sender, int& key, ui::tShift shift) {
    tCustomMTF5* o = Order();
    auto* list = dynamic_cast<ui::tListBox*>(&sender);
    if (o == nullptr || list == nullptr) return;
    const bool notes = list == lbxSLNotes;
    auto store = [&] {
        const std::string text = CommaText(list->Items());
        if (notes)
            SetServiceNotes(text);
        else
            SetServices(text);
    };

    if (key == ui::vk::Space || (key == ui::vk::Down && shift == ui::ssAlt)) {
        key = 0;
        StringList offer;
        if (notes)
            o->ListCatalogueNotes(offer);
        else
            o->ListCatalogueServices(offer);
        std::vector<tListEntry> entries;
        // Every entry starts with object 0. After the dialog, object 1 is read as checked.
        for (int i = 0; i < offer.Count(); ++i) entries.push_back({offer[i], 0});
        if (!ShowCheckListChoice(list, 0, 0, nullptr, entries, kListAbove, kListWidthOfAnchor)) return;
        // The order is checked again because the dialog may have outlived it.
        if (Order() != o) return;
        o->RefreshView();
        for (const tListEntry& e : entries)
            if (e.object == 1) list->Add(e.text);
        store();
    } else if (key == ui::vk::Back) {
        key = 0;
        const int index = list->ItemIndex();
        if (index < 0 || index >= list->Count()) return;
        o->RefreshView();
        list->Delete(index);
        // The selection stays at the same index, or at the new last item. For example, deleting
        // index 2 of three items selects index 1.
        if (list->Count() > 0) list->SetItemIndex(std::min(index, list->Count() - 1));
        store();
    }
}

}  // namespace vx
