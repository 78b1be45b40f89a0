#include "engine/zip/zip_delete.h"

#include "engine/messages/error_log.h"
#include "engine/zip/zip_session.h"
#include "platform/child_process.h"

std::string zipLiteralName(const std::string& memberName) {
    std::string literal;
    literal.reserve(memberName.size() + 8);
    for (char c : memberName) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\')
            literal += '\\';
        literal += c;
    }
    return literal;
}

ZipCommand zipDeleteCommand(const std::string& archivePath, const std::string& memberName,
                            const std::string& inputPath, const std::string& outputPath) {
    ZipCommand command;
    command.arguments = {"-d", inputPath, "--out", outputPath, "--", zipLiteralName(memberName)};
    command.argumentText = "-d \"" + archivePath + "\" \"" + memberName + "\"";
    return command;
}

ZipRun runZipSession(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& argumentText, std::size_t length, const ChildWatch& watch,
                     const std::vector<int>& passedHandles) {
    ZipRun run;
    std::string& output = run.output;
    ChildResult result = runPiped(
        program, arguments,
        [&](std::string_view chunk) {
            if (output.size() < length)
                output.append(chunk.substr(0, length - output.size()));
        },
        watch, passedHandles);
    if (result.pipeError != 0) {
        logError(zipSessionMessages.createPipe, program, argumentText, result.pipeError);
        return {};
    }
    if (result.startError != 0) {
        logError(zipSessionMessages.startSession, program, argumentText, result.startError);
        return {};
    }
    if (result.stopped) {
        ZipRun stopped;
        stopped.stopped = true;
        return stopped;
    }
    if (result.silent) {
        logError(zipSessionMessages.silent, program, argumentText, childSilenceCode);
        return {};
    }
    if (result.overran) {
        logError(zipSessionMessages.overran, program, argumentText, childSilenceCode);
        return {};
    }
    if (result.waitError != 0) {
        logError(zipSessionMessages.readQueue, program, argumentText, result.waitError);
        return {};
    }
    run.ran = true;
    run.exitStatus = result.exitStatus;
    run.signal = result.signal;
    return run;
}

std::string zipEndText(const ZipRun& run) {
    if (run.signal != 0)
        return "Zip Ended By Signal " + std::to_string(run.signal);
    if (run.exitStatus != 0)
        return "Zip Ended With Status " + std::to_string(run.exitStatus);
    return {};
}

std::string runZip(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& argumentText, std::size_t length, const ChildWatch& watch) {
    return runZipSession(program, arguments, argumentText, length, watch).output;
}
