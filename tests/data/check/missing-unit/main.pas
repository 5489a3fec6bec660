program Main;

uses Alpha,
  Nowhere, AlsoNowhere;

begin
end.
