// Where the records of address runs live: one file a run, "<id>.json", in
// %ProgramData%\Network Setup Suite\runs, the newest KeptRecords kept. The folder is trusted
// only while nobody but SYSTEM, the Administrators and the system's installer can write to it
// or to the folder above it: a folder that a standard user made first (ProgramData lets any
// user make one), or one whose access list lets others write, or a junction, is refused for
// reading and writing alike, so that nobody can plant a record for an undo to act on, or see
// theirs taken for an administrator's. A folder the programs make themselves gets that access
// list: SYSTEM and the Administrators full control, Users read, nothing inherited.
#pragma once

#include "platform/win.h"

#include <cstddef>
#include <memory>

#include "engine/run_record.h"

constexpr int RecordsDone = 1;
constexpr int RecordsNoFolder = 0;   // reading: the folder does not exist yet, so there are no records
constexpr int RecordsFailed = -1;    // the folder or a file could not be made, read or written
constexpr int RecordsUnsafe = -2;    // the folder's owner or access list lets others write, or it is a junction

// What went wrong, for the front end to say: the folder concerned and the system's error.
struct RecordsProblem {
  int result = RecordsDone;
  DWORD error = 0;
  RecordText folder;
};

struct RecordFolder {
  RecordText path;  // without a trailing backslash
};

// The records' folder, checked; with create, the two folders are made where they are missing.
int OpenRecordFolder(bool create, RecordFolder& folder, RecordsProblem& problem);

// Fills what the machine tells of a run about to be recorded: the time now (UTC), the user the
// process runs as (domain and name; empty when the system cannot say), the program and the
// suite's version.
void StampRecord(RunRecord& record, const WCHAR* program);

// Writes record as a new file under an id made from its time (record.id is set), then removes
// the oldest records beyond KeptRecords. A file that could not be written whole is removed.
int WriteRecord(const RecordFolder& folder, RunRecord& record, RecordsProblem& problem);

// The records of the folder, newest first; files that do not read as records (cut, changed,
// another format) are left out and counted.
struct RecordList {
  std::unique_ptr<RunRecord[]> records;
  std::size_t count = 0;
  std::size_t unreadable = 0;
};
int ReadRecords(const RecordFolder& folder, RecordList& list, RecordsProblem& problem);
