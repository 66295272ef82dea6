#include "panels/config/cal_job.h"

#include "instrument/instr_codes.h"
#include "instrument/instr_obj.h"
#include "instrument/report_instr_status.h"

namespace {

constexpr int kNormalTimeoutMs = 30000;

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
        // the instrument queued for it, read out now (left queued, they would
        // be blamed on the next command).
        result = kCalFailed;
        if (instrument.TakeLastStatus() == kStatusErrorQueue)
            TakeQueuedErrors(instrument,
                             [&result](const std::string& message) { result += "\n" + message; });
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
