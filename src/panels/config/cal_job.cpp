#include "panels/config/cal_job.h"

#include "instrument/instr_codes.h"
#include "instrument/instr_obj.h"
#include "instrument/report_instr_status.h"

namespace {

constexpr int kNormalTimeoutMs = 30000;

// The errors a failed calibration left in the instrument's queue, one line
// each as the report words them. Read out with the failure: left queued,
// they would be blamed on the next command.
std::string TakeQueuedErrors(CInstrObj& instrument) {
    // A query that fails reads as code 0 and ends the loop.
    std::string lines;
    int32_t code = 0;
    const char* text = instrument.ErrorQuery(code);
    while (code != 0) {
        lines += "\n" + QueuedErrorMessage(text);
        text = instrument.ErrorQuery(code);
    }
    return lines;
}

}  // namespace

void CCalJob::Run(CInstrObj& instrument) {
    std::string result;
    try {
        if (IsSelfCal()) {
            const char* text = instrument.Calibrate();
            result = text ? text : "";
        } else {
            instrument.CalTare(command_.c_str());
            result = instrument.QueryCalTare() == 0 ? kTarePassed : kTareFailed;
        }
    } catch (const InstrFailure&) {
        // Not reported on its own: the failure box tells it, with the errors
        // the instrument queued for it.
        result = kCalFailed;
        if (instrument.TakeLastStatus() == kStatusErrorQueue)
            result += TakeQueuedErrors(instrument);
    }
    if (Finish(std::move(result))) {
        // Nobody waits for this job any more: the panel left the long
        // time-out for it, and the worker is the one caller that cannot
        // meet its own busy guard.
        try {
            instrument.SetTimeout(kNormalTimeoutMs);
        } catch (const InstrFailure&) {
            instrument.TakeLastStatus();
        }
    }
}

bool CCalJob::Finish(std::string result) {
    std::lock_guard<std::mutex> hold(lock_);
    result_ = std::move(result);
    done_->store(true);
    return abandoned_;
}

bool CCalJob::TakeResult(std::string& result) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!done_->load()) {
        abandoned_ = true;
        return false;
    }
    result = result_;
    return true;
}

CCalRunner::~CCalRunner() {
    if (worker_.joinable()) worker_.join();
}

void CCalRunner::Start(std::shared_ptr<CCalJob> job, CInstrObj* instrument) {
    Collect();
    job_ = std::move(job);
    worker_ = std::thread([job = job_, instrument] { job->Run(*instrument); });
}

std::shared_ptr<CCalJob> CCalRunner::Running() {
    if (job_ && !job_->DoneFlag()->load()) return job_;
    Collect();
    return nullptr;
}

void CCalRunner::Collect() {
    if (worker_.joinable()) worker_.join();
    job_.reset();
}
