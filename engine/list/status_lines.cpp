/*
 * Formats the status area's text and the tag summary. statusLineText cuts or pads text to
 * statusLineWidth, while statisticsLineShown only pads it. showStatus writes the fitted text into
 * statusText, and does nothing while that window does not exist. showTagSummary builds the tagged
 * and deleted counts from listCounters' totals and shows them through showStatus.
 */
#include "engine/list/status_lines.h"
#include "engine/list/list_counters.h"
#include "engine/state/window_refs.h"
#include "engine/text/text_helpers.h"

namespace {
// "N File(s) <what> (B bytes)": the count alone is plain for 0 and 1.
std::string countPart(int32_t count, int64_t bytes, const char* what) {
    // A count of 0 takes the plural form, giving "0 Files ", while 1 gives "1 File ".
    std::string text = count == 1 ? "1 File " : formatWithCommas(count) + " Files ";
    return text + what + " (" + formatWithCommas(bytes) + " bytes)";
}
} // namespace

std::string statusLineText(const std::string& text) {
    // substr accepts a text shorter than the width and resize then pads it with blanks, so a
    // 90-character text loses its last 14 characters.
    std::string line = text.substr(0, statusLineWidth);
    line.resize(statusLineWidth, ' ');
    return line;
}

std::string statisticsLineShown(const std::string& text) {
    std::string line = text;
    if (line.size() < statusLineWidth)
        line.resize(statusLineWidth, ' ');
    return line;
}

void showStatus(const std::string& text) {
    if (statusText != nullptr)
        statusText->setText(statusLineText(text));
}

std::string tagSummaryText() {
    const ListTotals totals = listCounters.totals();
    return countPart(totals.taggedCount, totals.taggedBytes, "Tagged") + ", " +
           countPart(totals.deletedCount, totals.deletedBytes, "Deleted");
}

void showTagSummary() {
    showStatus(tagSummaryText());
}
