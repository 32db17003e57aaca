#pragma once
// Esc as the abort key of a long scan (the count of word frequencies):
// while a scan runs the key belongs to the program whatever window has the
// focus, and pressing it marks the scan interrupted. The scan asks between
// its steps, which also lets the windows' pending messages run; the
// program's windows are disabled meanwhile, so that only Esc is heard.
//
// Scans do not nest: a scan begun while another runs joins it.
void BeginLongScan();
void EndLongScan();
// Runs the pending window messages once; true when Esc was pressed since
// the scan began.
bool LongScanInterrupted();
