// A long calibration on a worker thread: a channel tare ("CAL:TARE" on a
// channel list, then its check) or the instrument's self-calibration. The
// job is what the worker shares with the user-interface thread, held by
// shared pointer on both sides, so it stays valid whatever the wait dialog
// does and however long the worker runs after the dialog has gone.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CInstrObj;

class CCalJob {
public:
    // The self-calibration's command; any other command is a channel list to
    // tare.
    static constexpr const char* kSelfCal = "*CAL";
    static constexpr const char* kTarePassed = "Cal Tare Passed";
    static constexpr const char* kTareFailed = "Cal Tare Failed,See Status panel";
    static constexpr const char* kCalFailed = "Cal Failed,See Status panel";

    explicit CCalJob(std::string command) : command_(std::move(command)) {}

    const std::string& Command() const { return command_; }
    bool IsSelfCal() const { return command_ == kSelfCal; }
    // Set by the worker as its last step; the wait dialog polls it.
    std::shared_ptr<std::atomic<bool>> DoneFlag() const { return done_; }

    // The worker's body: runs the calibration and stores its result text.
    void Run(CInstrObj& instrument);

    // The user-interface thread once the wait dialog has ended: true with the
    // result when the worker has finished. Otherwise (the wait was
    // cancelled) false: the job is left to the worker, which then puts the
    // instrument's time-out back itself.
    bool TakeResult(std::string& result);

private:
    // Stores the result and sets the done flag; true when the wait was
    // given up before.
    bool Finish(std::string result);

    const std::string command_;
    const std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
    std::mutex lock_;
    std::string result_;
    bool abandoned_ = false;
};

// The one calibration worker of the source panel: one job at a time. It
// lives with the panel object for the whole run, so no worker outlives the
// program: destruction waits for a worker that is still running.
class CCalRunner {
public:
    ~CCalRunner();

    // Starts job on a new worker (a finished one is collected first; none
    // may still run).
    void Start(std::shared_ptr<CCalJob> job, CInstrObj* instrument);
    // The job of a worker that is still running, or null (a finished worker
    // is collected).
    std::shared_ptr<CCalJob> Running();

private:
    void Collect();

    std::shared_ptr<CCalJob> job_;
    std::thread worker_;
};
