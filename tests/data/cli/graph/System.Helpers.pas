unit System.Helpers;

interface

uses SysUtils {$IFDEF UNIX}, BaseUnix{$ENDIF};

implementation

end.
