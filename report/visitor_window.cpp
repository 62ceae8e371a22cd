#include "report/visitor_window.h"

#include <utility>

void VisitorWindow::Open(OpenDay* day, int number) {
  day->addresses.Clear();
  day->day = number;
  day->open = true;
}

void VisitorWindow::Close(OpenDay* day) {
  day->addresses.Clear();
  day->open = false;
}

void VisitorWindow::Reset() {
  for (OpenDay* day : {&newest_, &previous_, &late_}) Close(day);
}

bool VisitorWindow::Add(int day, std::string_view address) {
  if (!newest_.open || day > newest_.day) {
    // The newest day becomes the one before when day follows it; the sets
    // swap rather than copy, so each keeps its table.
    bool next = newest_.open && day - 1 == newest_.day;
    std::swap(previous_, newest_);
    if (!next) Close(&previous_);
    Open(&newest_, day);
  }
  if (day == newest_.day) return newest_.addresses.Insert(address);
  if (previous_.open && day == previous_.day) return previous_.addresses.Insert(address);
  if (!late_.open || late_.day != day) Open(&late_, day);
  return late_.addresses.Insert(address);
}

std::size_t VisitorWindow::held() const {
  return newest_.addresses.size() + previous_.addresses.size() + late_.addresses.size();
}
