#pragma once
// Maths for the synthesiser that gives the same bits on every machine.
//
// The C library's sin/exp/pow may differ in the last bit between library versions and CPUs, and
// one differing bit changes the rendered WAV. These use only +, -, *, / and floor/ldexp, which
// IEEE 754 defines exactly, so a recipe renders byte-identical everywhere. The library is built
// with -ffp-contract=off so the compiler cannot fuse them into FMA either.

namespace qv::sfx {

// 2 to the power x, accurate to a few ulp over the range a synthesiser needs.
double det_exp2(double x);

// sin(2*pi*turns): the argument is in whole turns, so phase accumulators need no pi.
double det_sin_turns(double turns);

// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractional notes are allowed.
double note_frequency(double midi_note);

}  // namespace qv::sfx
