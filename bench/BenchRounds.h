// The times of a benchmark's rounds. Besides its "RESULT <name> <best>
// <check>" line a program prints them as "ROUNDS <name> <seconds>...":
// scripts/bench shows the median of the rounds and their spread.
#pragma once

#include <cstdio>
#include <vector>

class CBenchRounds
{
public:
    void Add(double dSeconds)
    {
        m_vecSeconds.push_back(dSeconds);
    }

    // The shortest round (0 before the first).
    double Best() const
    {
        double dBest = 0;
        for (size_t i = 0; i < m_vecSeconds.size(); ++i)
            if (i == 0 || m_vecSeconds[i] < dBest)
                dBest = m_vecSeconds[i];
        return dBest;
    }

    void Print(const wchar_t* pszName) const
    {
        printf("ROUNDS %ls", pszName);
        for (double d : m_vecSeconds)
            printf(" %.6f", d);
        printf("\n");
    }

private:
    std::vector<double> m_vecSeconds;
};
