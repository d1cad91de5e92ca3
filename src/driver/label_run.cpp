#include "driver/label_run.hpp"

#include "driver/stop.hpp"
#include "userfile/user_record.hpp"

namespace {

// A record holds a user exactly when its check field decodes to a text that is not empty,
// which is when its count byte is not 0; tested in place, with no copy per record.
bool holdsUser(const UserRecord& record) {
    return checkText(record)[0] != 0;
}

} // namespace

std::int32_t runLabels(RunState& run, std::string_view userDirectory,
                       std::string_view labelFileName, bool wantZipPlus4,
                       const std::function<void()>& labelWritten) {
    UserFile& userFile = run.userFile;
    LabelFile& labelFile = run.labelFile;
    OpenFiles& openFiles = run.stop.openFiles;
    // The user file first: a label file that cannot be created fails after it was opened.
    openUserFile(userFile, openFiles, userDirectory);
    createLabelFile(labelFile, openFiles, labelFileName, userFile);

    std::int32_t recordNumber = FIRST_USER_RECORD;
    for (;;) {
        const UserRecord& record = readUserRecord(userFile, recordNumber);
        if (!holdsUser(record)) {
            break;
        }
        writeLabel(labelFile, openFiles, record, wantZipPlus4);
        labelWritten();
        // After the dot, so that a run ended by a signal shows one for every label it
        // handed to the label file; a screen disturbed by a stop or a resize is shown again.
        if (actOnNotedSignalsKeepingScreen(run.console) == Noted::ending) {
            endRunIfSignalled(run.console, run.stop);
        }
        ++recordNumber;
    }

    closeUserFile(userFile, openFiles);
    closeLabelFile(labelFile, openFiles);
    return recordNumber - FIRST_USER_RECORD;
}
