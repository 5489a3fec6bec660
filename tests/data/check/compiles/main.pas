program Main;

uses Alpha, Beta;

begin
end.
