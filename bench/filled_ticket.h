// A ticket whose lists hold `entries` entries each (phones of both parties,
// services, notes, history), as the window benchmarks show it.
#pragma once

#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/string_list.h"
#include "ticket/ticket_mtf.h"

namespace vx_bench {

// Consecutive numbers starting at first, joined by CommaText; Numbers(3, 2000000) joins 2000000,
// 2000001 and 2000002.
inline std::string Numbers(int count, int first) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(std::to_string(first + i));
    return vx::CommaText(items);
}

// The index runs from 0, so Names(2, "Note") joins Note0 and Note1.
inline std::string Names(int count, const std::string& stem) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(stem + std::to_string(i));
    return vx::CommaText(items);
}

// Destination phones, local phones, services, notes and history each get `entries` items, so one
// argument scales every list.
inline void FillTicket(vx::tTicketMTF& blank, int entries, const std::string& place) {
    blank.DestPlace = place;
    blank.DestCode = "495";
    blank.DestPhones = Numbers(entries, 2000000);
    blank.LocPhones = Numbers(entries, 5550000);
    blank.DestName = "Name";
    blank.OrderedServices = Names(entries, "Service");
    blank.SLNotes = Names(entries, "Note");
    blank.Message = "Call back after six\r\nAsk for Ivan\r\n";
    const vx::TDateTime start = vx::EncodeDateTime(2017, 6, 2, 8, 0, 0);
    // A step of 7.0 / 1440.0 of a day is seven minutes, so entry 9 falls at 09:03.
    for (int i = 0; i < entries; ++i) blank.History().AddEntry("Entry " + std::to_string(i), start + i * 7.0 / 1440.0);
}

}  // namespace vx_bench
