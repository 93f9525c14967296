#pragma once

// What `tools/mutants --self-test` mutates: the test guards successor, not
// doubled; tripled is not guarded either, but its mutants are listed as
// known equivalents.
int successor(int x);
int doubled(int x);
int tripled(int x);
