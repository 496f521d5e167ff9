#include "device/hid/windows/WindowsHidHandle.h"

#include <algorithm>

#include "device/hid/ReadDeadline.h"

namespace tarvex::windows_hid {

WindowsHidHandle::WindowsHidHandle(std::unique_ptr<Win32HidFile> file, const Win32HidCaps& caps)
    : file_(std::move(file)),
      inputLength_(caps.inputReportByteLength),
      featureLength_(caps.featureReportByteLength) {}

std::vector<std::uint8_t> WindowsHidHandle::FeatureBuffer(std::span<const std::uint8_t> head,
                                                          size_t length) const {
    // A longer report is passed as it is: the driver, not this program, knows what it takes.
    std::vector<std::uint8_t> bytes(std::max<size_t>(length, featureLength_), 0);
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

bool WindowsHidHandle::SetFeature(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return false;
    }
    if (data.size() >= featureLength_) {
        return file_->SetFeature(data);
    }
    const std::vector<std::uint8_t> padded = FeatureBuffer(data, data.size());
    return file_->SetFeature(padded);
}

bool WindowsHidHandle::GetFeature(std::span<std::uint8_t> data) {
    if (data.empty()) {
        return false;
    }
    // The reply lands in a buffer of our own, so that a failed transfer cannot leave half of
    // one in the caller's. Only the report id goes with the request.
    std::vector<std::uint8_t> reply = FeatureBuffer(data.first(1), data.size());
    if (!file_->GetFeature(reply)) {
        return false;
    }
    std::copy_n(reply.begin(), data.size(), data.begin());
    return true;
}

HidReadResult WindowsHidHandle::ReadInput(std::span<std::uint8_t> buffer, size_t& length,
                                          std::chrono::milliseconds timeout) {
    length = 0;
    const ReadDeadline deadline(timeout);
    for (;;) {
        if (cancelled_) {
            return HidReadResult::Gone;
        }
        // A collection without input reports has nothing to read: the wait below then only
        // ends with the time or a cancellation.
        bool ended = false;
        if (inputLength_ > 0 && !readPending_) {
            switch (file_->StartRead(inputLength_)) {
                case Win32ReadStart::Failed:
                    return HidReadResult::Gone;
                case Win32ReadStart::Done:
                    ended = true;
                    break;
                case Win32ReadStart::Pending:
                    readPending_ = true;
                    break;
            }
        }
        if (!ended) {
            switch (file_->WaitRead(deadline.forever() ? timeout : deadline.Left())) {
                case Win32ReadWait::Interrupted:
                    return HidReadResult::Gone;
                case Win32ReadWait::Timeout:
                    return HidReadResult::Timeout;
                case Win32ReadWait::Ready:
                    break;
            }
            if (!readPending_) {
                // Only a read under way makes a wait ready; without one there is nothing to
                // take, and waiting again could spin.
                return HidReadResult::Timeout;
            }
        }
        readPending_ = false;
        const std::optional<std::span<const std::uint8_t>> read = file_->FinishRead();
        if (!read) {
            // A read fails when the device is unplugged or its handle is no longer valid.
            return HidReadResult::Gone;
        }
        std::span<const std::uint8_t> report = *read;
        if (report.empty()) {
            continue;  // nothing came with it: read again in the time left
        }
        // Report id 0 is reserved: Windows puts it in front of the reports of a device that
        // does not number them, where other platforms give the data alone.
        if (report[0] == 0) {
            report = report.subspan(1);
        }
        length = std::min(report.size(), buffer.size());
        std::copy_n(report.begin(), length, buffer.begin());
        return HidReadResult::Report;
    }
}

void WindowsHidHandle::CancelReads() {
    cancelled_ = true;
    file_->Interrupt();
}

}  // namespace tarvex::windows_hid
