#pragma once

// 201 Hz for 250 ms when the settings allow the error beep; otherwise nothing.
void errorBeep();
