/*
 * Runs the tariff side and the host side of one order at random. The ServiceLedger constructor
 * installs handlers on the FakeTariff for creating, starting, updating and closing services.
 * Through them it keeps open_ and closed_ sets of handles, records a fault for a close of a handle
 * that is not open or a use of a closed one, and adds every close's cost to Charged.
 * OrderLife::Step draws one host event with the Chooser and applies it to both the CallSwitch and
 * the blank, keeping handles_ in step with the switch's calls. Play repeats it until NoteClosedBy
 * finds the order closed.
 */
#include "support/money_events.h"

#include "blank/rmt_blank.h"

namespace vx::test {

namespace {
constexpr int64_t kUnit = tar::kMoneyUnit;
}

// The handlers capture this, so the ledger must outlive every request the tariff serves through
// them. A later ledger on the same tariff replaces them, because On overwrites by operation.
ServiceLedger::ServiceLedger(FakeTariff& tariff, Chooser pick) : pick_(std::move(pick)) {
    tariff.On(tar::kOpCreateService, [this](RecordView& rec) {
        // Refuse draws pick_(10) until Reliable is called, so about one create in ten fails with
        // result 1. Each operation has its own error code: 7 for create, 8 for start, 9 for
        // update. A refused create uses up no handle.
        if (Refuse()) return FakeTariff::Reply{1, 7};
        // Handles count up from 100 and are never reused, so closed_ can flag a later use of any
        // earlier handle.
        const int32_t handle = nextHandle_++;
        open_.insert(handle);
        rec.SetI32(offsetof(tSvcCreateService, Handle), handle);
        rec.SetI32(offsetof(tSvcCreateService, UpdatePeriod), 10);
        rec.SetI32(offsetof(tSvcCreateService, Allowed), 900);
        return FakeTariff::Reply{};
    });
    tariff.On(tar::kOpStartService, [this](RecordView& rec) {
        // Use is checked before the refusal draw, so a start on a closed handle is recorded even
        // when this start is then refused.
        Use(rec.I32(offsetof(tSvcStartService, Handle)), "start");
        if (Refuse()) return FakeTariff::Reply{1, 8};
        rec.SetI32(offsetof(tSvcStartService, Allowed), 900);
        return FakeTariff::Reply{};
    });
    tariff.On(tar::kOpUpdateService, [this](RecordView& rec) {
        Use(rec.I32(offsetof(tSvcUpdateService, Handle)), "update");
        if (Refuse()) return FakeTariff::Reply{1, 9};
        rec.SetI32(offsetof(tSvcUpdateService, Allowed), 900);
        // The cost grows with elapsed seconds and is widened to 64 bits before the multiply. For
        // example, Elapsed 29 gives (29 + 1) * kUnit / 10 = 3 * kUnit.
        rec.SetI64(offsetof(tSvcUpdateService, Cost), int64_t(rec.I32(offsetof(tSvcUpdateService, Elapsed)) + 1) * kUnit / 10);
        return FakeTariff::Reply{};
    });
    tariff.On(tar::kOpCloseService, [this](RecordView& rec) {
        const int32_t handle = rec.I32(offsetof(tSvcCloseService, Handle));
        // erase returns 0 both for a second close and for a handle never opened. Either way the
        // close still answers with a cost and is counted in Charged.
        if (open_.erase(handle) == 0) Fault("close of service " + std::to_string(handle) + " that is not open");
        closed_.insert(handle);
        // A cost of its own for every close, so a lost or doubled one shows.
        const int64_t cost = (handle % 13 + 1) * kUnit + rec.I32(offsetof(tSvcCloseService, Elapsed)) * 100;
        // For example, handle 105 with Elapsed 30 costs (105 % 13 + 1) * kUnit + 3000 = 2 * kUnit
        // + 3000. The blank's SummA + SummB is later checked against this total.
        Charged += cost;
        rec.SetI64(offsetof(tSvcCloseService, Cost), cost);
        return FakeTariff::Reply{};
    });
    // These three answers stay fixed: every max-duration query gets 900, every cost query 2 money
    // units, every service cost 0.
    tariff.AnswerMaxDuration(900);
    tariff.AnswerCost(2 * kUnit);
    tariff.AnswerServiceCost(0);
}

// A use is a fault only when the handle is in closed_, whatever open_ holds.
void ServiceLedger::Use(int32_t handle, const char* what) {
    if (closed_.count(handle) != 0) Fault(std::string(what) + " of service " + std::to_string(handle) + " after its close");
}

// Returns at once when the party already holds a call, so a party never holds two. The fourth
// field is -1 in one draw of three and otherwise 5 to 7 from a second draw; the last field is true
// in one draw of two. Host handles count up from 0x3000.
void OrderLife::Attach(char party, std::ostream& trace) {
    if (HasCall(party)) return;
    trace << " attach" << party;
    SwitchCall call{party, party == 'A' ? "4951112233" : "84952223344", "4951112233",
                    Pick(3) == 0 ? -1 : 5 + Pick(3), Pick(2) == 0};
    handles_[party] = 0x3000 + nextCall_++;
    blank_.CallAttached(sw_.Attach(handles_[party], call));
}

// Down and CallSwitch::Object both look the call up through handles_, so they must run before
// Detach and erase. The blank hears of the release only after the call has gone down with cause
// 16.
void OrderLife::ReleaseCalls(std::ostream& trace) {
    for (char party : {'A', 'B'}) {
        if (handles_.count(party) == 0) continue;
        trace << " release" << party;
        Down(party, 16);
        blank_.CallReleased(CallSwitch::Object(handles_[party]), 0);
        sw_.Detach(party);
        handles_.erase(party);
    }
    // The connection is dropped even when neither party held a call.
    sw_.HasConnection = false;
}

void OrderLife::NoteClosedBy(bool answer) {
    const int32_t status = blank_.GetStatus();
    // closed_ only ever turns true. A later status that is neither archived nor annulled leaves a
    // closed order closed.
    closed_ = closed_ || answer || status == kStatusArchived || status == kStatusAnnulled;
}

// Only the switch's record changes here; the caller tells the blank.
void OrderLife::Down(char party, int32_t cause) {
    SwitchCall& call = sw_.Call(handles_.at(party));
    call.State = 0;
    call.EndCause = cause;
}

void OrderLife::Step(std::ostream& trace) {
    // The usual road (attach, answer, connect, start, talk) comes up more
    // often than the rest.
    int event = Pick(25);
    // Pick(25) gives 0 to 24, and 19 to 24 are folded onto common events. For example, 22 picks
    // index 3, which is event 7. Attach, answer, connect and start each come out 2 times in 25,
    // tick 3 times in 25, and every other event once in 25.
    if (event >= 19) event = std::vector<int>{0, 1, 6, 7, 8, 8}[std::size_t(event - 19)];
    // The party is drawn for every event, even those that ignore it, so each step uses at least
    // two choices.
    const char party = AnyParty();
    const bool has = handles_.count(party) != 0;
    switch (event) {
        case 0:  // a call is attached
            Attach(party, trace);
            return;
        case 1:  // a call answers
            if (!has) return;
            trace << " answer" << party;
            // The answered state and a channel of 6 (when the call had none) are set on the switch
            // before the blank is told, so the blank reads them.
            sw_.Call(handles_[party]).State = 2;
            if (sw_.Call(handles_[party]).Channel == -1) sw_.Call(handles_[party]).Channel = 6;
            blank_.CallAnswered(CallOf(party));
            return;
        case 2:  // a call goes down
            if (!has) return;
            trace << " down" << party;
            // The end cause is 0, 11 or 16 with equal chance.
            Down(party, std::vector<int32_t>{0, 11, 16}[std::size_t(Pick(3))]);
            blank_.CallStateChanged(CallOf(party));
            return;
        case 3:  // a call changes state, still up
            if (!has) return;
            trace << " state" << party;
            blank_.CallStateChanged(CallOf(party));
            blank_.CallDataChanged(CallOf(party));
            return;
        case 4:  // detached
        case 5:  // released
            if (!has) return;
            trace << (event == 4 ? " detach" : " released") << party;
            if (event == 4)
                blank_.CallDetached(CallOf(party));
            else
                blank_.CallReleased(CallOf(party), 0);
            // The blank is told while the call is still in the switch. Afterwards the party has no
            // call, and a later attach may give it a new one.
            sw_.Detach(party);
            handles_.erase(party);
            return;
        case 6:  // the connection is set up
            trace << " talkStarted";
            // Also happens with no call at all, or on a live connection, where it resets
            // ConnectionState to 0.
            sw_.HasConnection = true;
            sw_.ConnectionState = 0;
            blank_.TalkStarted();
            return;
        case 7:  // the talk may start, and starts
            if (!sw_.HasConnection) return;
            trace << " startTalk";
            // ConnectionState becomes 1 only when the blank allowed the start. Ticks add talk
            // seconds only in that state.
            if (blank_.CanStartTalk()) {
                blank_.StartTalk();
                sw_.ConnectionState = 1;
            }
            return;
        case 8:  // seconds of talk go by
            trace << " tick";
            // Adds 1 to 12 seconds of talk before the blank's Tick.
            if (sw_.ConnectionState == 1) blank_.TalkDuration += 1 + Pick(12);
            blank_.Tick();
            return;
        case 9:
            trace << " progress";
            blank_.TalkProgress(1);
            return;
        case 10:  // the talk ends
            if (!sw_.HasConnection) return;
            trace << " talkEnded";
            blank_.TalkEnded(1 + Pick(2), 0);
            sw_.HasConnection = false;
            sw_.ConnectionState = -1;
            return;
        case 11:  // torn down before the talk
            // Only a connection whose talk has not started can be aborted. ConnectionState keeps
            // its value.
            if (!sw_.HasConnection || sw_.ConnectionState == 1) return;
            trace << " aborted";
            blank_.ResetTalk();
            blank_.TalkAborted();
            sw_.HasConnection = false;
            return;
        case 12:
            trace << " limit";
            blank_.CheckTalkLimit();
            return;
        case 13:
            trace << " postpone";
            blank_.Postpone();
            return;
        case 14:
            trace << " duplicate";
            blank_.Duplicate(static_cast<int32_t>(Pick(3)));
            return;
        case 15:  // the operator closes the order (seldom, so lives run long)
            // Only one draw in five goes on. With event 15 at 1 in 25, an archive comes on about 1
            // step in 125; annul is as rare.
            if (Pick(5) != 0) return;
            trace << " archive";
            // The blank's answer and its status both feed closed_, so Play stops before the next
            // step.
            NoteClosedBy(blank_.Archive(false));
            return;
        case 16:
            if (Pick(5) != 0) return;
            trace << " annul";
            NoteClosedBy(blank_.Annul(false));
            return;
        case 17:  // the same event twice
        case 18:
            if (!has) return;
            trace << " twice" << party;
            // The same handler runs twice with nothing in between.
            for (int k = 0; k < 2; ++k) {
                if (event == 17)
                    blank_.CallAnswered(CallOf(party));
                else
                    blank_.CallStateChanged(CallOf(party));
            }
            return;
    }
}

}  // namespace vx::test
