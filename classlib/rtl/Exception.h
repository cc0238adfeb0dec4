// The class library's exception classes. Their class names are visible texts
// (the installer shows "EReadError: Stream read error"), so each class answers
// ClassName() with its own name, as the class library's RTTI would.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}
    const std::string& Message() const noexcept { return m_message; }
    void SetMessage(std::string message) { m_message = std::move(message); }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// Declares an exception class Name derived from Base that reports its own name.
#define CL_DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                             \
    public:                                                                \
        using Base::Base;                                                  \
        const char* ClassName() const noexcept override { return #Name; }  \
    }

// The silent exception: unwinds without an error box.
CL_DECLARE_EXCEPTION(EAbort, Exception);
CL_DECLARE_EXCEPTION(EOutOfMemory, Exception);
CL_DECLARE_EXCEPTION(EOutOfResources, EOutOfMemory);
CL_DECLARE_EXCEPTION(EConvertError, Exception);
CL_DECLARE_EXCEPTION(EListError, Exception);
CL_DECLARE_EXCEPTION(EComponentError, Exception);
CL_DECLARE_EXCEPTION(EInvalidOperation, Exception);
CL_DECLARE_EXCEPTION(EInOutError, Exception);
CL_DECLARE_EXCEPTION(EThread, Exception);
CL_DECLARE_EXCEPTION(EStreamError, Exception);
CL_DECLARE_EXCEPTION(EFCreateError, EStreamError);
CL_DECLARE_EXCEPTION(EFOpenError, EStreamError);
CL_DECLARE_EXCEPTION(EReadError, EStreamError);
CL_DECLARE_EXCEPTION(EWriteError, EStreamError);
CL_DECLARE_EXCEPTION(EParserError, Exception);
CL_DECLARE_EXCEPTION(ERegistryException, Exception);
CL_DECLARE_EXCEPTION(EIniFileException, Exception);

// An operating-system call failed; keeps the system's error code.
class EOSError : public Exception {
public:
    EOSError(std::string message, unsigned long errorCode)
        : Exception(std::move(message)), m_errorCode(errorCode) {}
    const char* ClassName() const noexcept override { return "EOSError"; }
    unsigned long ErrorCode() const noexcept { return m_errorCode; }

private:
    unsigned long m_errorCode;
};

// The standard error box ends the message with a full stop.
inline std::string BoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

// Calls show(className, message) for the exception being handled, inside a
// catch handler; nothing for EAbort, the silent one.
template <class Show>
void SortCurrentException(Show show) noexcept {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        show(e.ClassName(), e.Message());
    } catch (const std::exception& e) {
        show("Exception", e.what());
    } catch (...) {
        show("Exception", "Unknown exception");
    }
}

// The class library's standard message texts.
namespace rtlmsg {
inline constexpr std::string_view ReadError = "Stream read error";
inline constexpr std::string_view WriteError = "Stream write error";
inline constexpr std::string_view OutOfMemory = "Out of memory";
}  // namespace rtlmsg
