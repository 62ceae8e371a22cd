// The visitors of each day of one counter: distinct client addresses per day,
// counted exactly with the addresses of only two days held at a time.
//
// A counter's hits come in order of time, except that concurrent requests may
// write a hit a second or so after one of the next day. So the newest day
// seen and the day before it are open, each with its set of addresses; a day
// closes when a hit two days after it arrives, and its set is emptied and
// reused for the next day. Memory grows with one day's addresses, never with
// the number of days.
//
// A hit for a day already closed (a log that goes back in time by more than a
// day, as after a clock set back) is late: it is checked, in one more set,
// against the late hits of its day since the last late hit of another day,
// but no longer against the addresses the day had while it was open. Such a day's visitors may then count an address twice;
// they never exceed its hits.
#ifndef KORVELIN_REPORT_VISITOR_WINDOW_H
#define KORVELIN_REPORT_VISITOR_WINDOW_H

#include <cstddef>
#include <string_view>

#include "report/address_set.h"

class VisitorWindow {
 public:
  // Closes every day: the next hit is the first of another counter.
  void Reset();
  // Takes the client address of a hit on day; true when it is a new visitor
  // of that day.
  bool Add(int day, std::string_view address);
  // The addresses held in the open days' sets.
  std::size_t held() const;

 private:
  struct OpenDay {
    bool open = false;
    int day = 0;
    AddressSet addresses;
  };
  // Empties day's set and opens it for number.
  static void Open(OpenDay* day, int number);
  static void Close(OpenDay* day);

  OpenDay newest_, previous_, late_;
};

#endif
