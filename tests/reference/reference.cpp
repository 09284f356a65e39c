// The literal step-by-step algorithms, used as the oracle for the fast code.
