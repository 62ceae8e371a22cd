// The error journal: failures the visitor is not told about.
#ifndef KORVELIN_SUPPORT_JOURNAL_H
#define KORVELIN_SUPPORT_JOURNAL_H

#include <cstddef>

// Appends one entry with message to the journal named after SCRIPT_NAME under the data root's
// allerror directory; 1 when written, 0 when no journal could be named, opened or written.
// A journal that was named but could not be opened or written gets the entry on standard
// error instead. CR and LF in the client's values, and an empty line in message, are
// written as spaces, so an entry always ends where it should.
int SaveError(const char* message);
// malloc(size); on failure journals "... (malloc(size)=NULL)" and returns null. Release with free.
char* MallocMemory(int size);

namespace korvelin {

// Who a journal entry is about: the script name names the journal, the client's values go into
// the entry; an absent one is null. SaveError(message) is SaveErrorFor with these read from
// SCRIPT_NAME, REMOTE_ADDR, REMOTE_HOST and HTTP_X_FORWARDED_FOR.
struct JournalContext {
  const char* script_name;
  const char* remote_addr;
  const char* remote_host;
  const char* forwarded_for;
};

// SaveError for the context given: the same entry, result and standard-error fallback.
int SaveErrorFor(const JournalContext& context, const char* message);

// Every message the library journals is composed in this many bytes; a longer one
// (a caller's very long path) is cut there.
inline constexpr std::size_t kJournalMessageSize = 200;

// Formats the message into kJournalMessageSize bytes and journals it with SaveErrorFor; returns its result.
int JournalFormatted(const JournalContext& context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace korvelin

#endif
