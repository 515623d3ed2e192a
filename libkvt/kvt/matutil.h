#pragma once

#include <cstdio>
#include <string>

#include <opencv2/core.hpp>

// Bits of one channel value of the matrix's depth.
int getMatBpp(const cv::Mat& mat);

// Largest value of an integer depth of 8 or 16 bits (255, 65535); 0 for the
// 32-bit integer and the floating-point depths, whose range callers never
// normalise by.
int getMatMax(const cv::Mat& mat);

// The depth's name, "C" and the channel count, e.g. "8U(unsigned char)C3".
std::string getMatTypeString(const cv::Mat& mat);

// Writes every element of a 2-D matrix as text; returns the rows written.
int printfMat(const cv::Mat& mat, FILE* fp);

// One channel value of element (row, col) of a 2-D matrix, any depth. The
// caller keeps row, col and channel inside the matrix.
double getMatElement(const cv::Mat& mat, int row, int col, int channel);
