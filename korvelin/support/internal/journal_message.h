// Journaling a formatted failure message about the current request (internal).
#ifndef KORVELIN_SUPPORT_INTERNAL_JOURNAL_MESSAGE_H
#define KORVELIN_SUPPORT_INTERNAL_JOURNAL_MESSAGE_H

#include "korvelin/support/journal.h"

namespace korvelin::internal {

// The request's own context, read from the environment as SaveError reads it.
JournalContext EnvironmentContext();

// Formats the message into kJournalMessageSize bytes and hands it to SaveError.
void JournalMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace korvelin::internal

#endif
