#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "ui/CDlgBase.h"

class QKeyEvent;

namespace tarvex::app {

// The receiver's pairing: a 429 x 200 box on the pairing frame with a start button whose
// caption is the status, a grey explanation below it, a close button and an exit button.
//
// Start (the button, or Space) asks the owner to put the receiver into pairing mode (message
// 1174) and then looks once a second whether the mouse is online through the receiver: the
// status steps through three "pairing" texts while it waits, says "paired" as soon as the
// mouse is there, and "timed out" after the 26th second without it. Starting again after a
// time-out waits again without asking the receiver a second time (it is still in pairing
// mode); a start while waiting or after success does nothing.
//
// The dialog never asks the mouse itself: `mouseOnline` answers from what the window already
// knows of it. Enter does nothing; Escape, close and exit end the dialog, which leaves the
// receiver as it is.
class CParingDlg : public ui::CDlgBase {
  public:
    enum class State { Idle = 0, Waiting = 1, Paired = 2, TimedOut = 3 };

    static constexpr int kDesignWidth = 429;
    static constexpr int kDesignHeight = 200;
    static constexpr int kIdTitle = 2012;
    static constexpr int kIdStart = 2013;
    static constexpr int kIdExplanation = 2014;
    static constexpr int kTickTimer = 1;
    static constexpr int kTickMs = 1000;
    // The last tick that still waits; the one after it times out.
    static constexpr int kLastWaitingTick = 25;
    static constexpr std::uint32_t kTitleColour = 0x00FFFFFF;
    static constexpr std::uint32_t kExplanationColour = 0x00808080;

    using OnlineQuery = std::function<bool()>;

    // `owner` gets the pairing request; `mouseOnline` says whether the mouse is online through
    // the receiver now.
    CParingDlg(const ui::UiContext& context, ui::CDlgBase* owner, OnlineQuery mouseOnline);

    State state() const { return state_; }
    int ticks() const { return ticks_; }
    // The status the start button shows.
    QString statusText() const;

    // The start button's or Space's start.
    void Start();
    // Delivers timer `id` as its period running out would, when it is running, so that tests
    // step the wait without waiting.
    void FireTimer(int id);

  protected:
    void BuildUI(const ui::WinRect& client) override;
    void DrawDialog(QPainter& painter, const ui::WinRect& client) override;
    void OnTimer(int id) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Tick();
    void ShowStatus(int text);
    // The face and pixel height of the status and the explanation.
    QFont StatusFont() const;

    ui::CDlgBase* owner_;
    OnlineQuery mouseOnline_;
    State state_ = State::Idle;
    int ticks_ = 0;
};

}  // namespace tarvex::app
